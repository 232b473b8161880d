// The two named objects behind the record, opened the way the library opens
// them: the mapping, its view, then the mutex; closed in the reverse order.
// The library attaches with OpenObjects; programs that read or hold the
// record by offset (the tool, the benchmarks, tests over the real objects)
// use a SegmentObjects.
#ifndef VUVEZODEDUVER_SEGMENT_SEGMENT_OBJECTS_H_
#define VUVEZODEDUVER_SEGMENT_SEGMENT_OBJECTS_H_

#include "VuVezodEduVer_c.h"
#include "platform/platform.h"
#include "segment/library_state.h"

namespace VuVezodEduVer {

// The steps as the C interface names them (vve_last_failure_step).
enum class AttachStep { kMapping = VVE_STEP_MAPPING, kView = VVE_STEP_VIEW, kMutex = VVE_STEP_MUTEX };

struct OpenOutcome {
  bool opened = false;
  AttachStep failed_step = AttachStep::kMapping;  // when !opened
  platform::Failure failure;                       // when !opened
};

// From an empty `state`: the mapping, its view, the mutex. A failed step
// leaves what the steps before it got held in `state`.
OpenOutcome OpenObjects(platform::Platform& platform, LibraryState& state);

// Closes the mutex, unmaps the view and closes the mapping, each if held.
void CloseObjects(platform::Platform& platform, LibraryState& state);

// The objects held for the life of the holder (or until Close).
class SegmentObjects {
 public:
  explicit SegmentObjects(platform::Platform& platform = platform::NativePlatform())
      : platform_(platform) {}
  ~SegmentObjects() { Close(); }
  SegmentObjects(const SegmentObjects&) = delete;
  SegmentObjects& operator=(const SegmentObjects&) = delete;

  // Opens all three, or, naming the failed step, none: what a failed step
  // leaves is closed again.
  OpenOutcome Open();
  void Close() { CloseObjects(platform_, state_); }

  platform::Platform& platform() const { return platform_; }
  SharedSegment* segment() const { return state_.view; }
  platform::Handle mapping() const { return state_.mapping; }
  platform::Handle mutex() const { return state_.mutex; }
  const LibraryState& state() const { return state_; }

 private:
  platform::Platform& platform_;
  LibraryState state_;
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_SEGMENT_OBJECTS_H_
