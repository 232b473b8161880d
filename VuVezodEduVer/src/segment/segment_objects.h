// The two named objects behind the record, opened the way the library opens
// them: the mapping, its view, then the mutex; closed in the reverse order.
// The library attaches with OpenObjects; programs that read or hold the
// record by offset (the tool, the benchmarks, tests over the real objects)
// use a SegmentObjects.
#ifndef VUVEZODEDUVER_SEGMENT_SEGMENT_OBJECTS_H_
#define VUVEZODEDUVER_SEGMENT_SEGMENT_OBJECTS_H_

#include <memory>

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

// The owners of the objects that a LibraryState points to, in the order
// they are opened: destroying them closes the change board, the mutex and
// the mapping (with its view), in that order.
struct HeldObjects {
  std::unique_ptr<platform::Mapping> mapping;
  std::unique_ptr<platform::Mutex> mutex;
  std::unique_ptr<platform::WakeMapping> changes;

  void Close() {
    changes.reset();
    mutex.reset();
    mapping.reset();
  }
  // Leaves every object open and mapped for the life of the process, for a
  // call that may still use them; this holds nothing after it.
  void Keep();
};

// From empty `held` and `state`: the mapping, its view, the mutex. A failed
// step leaves what the steps before it got held in both.
OpenOutcome OpenObjects(platform::Platform& platform, HeldObjects& held, LibraryState& state);

// The objects held for the life of the holder (or until Close).
class SegmentObjects {
 public:
  explicit SegmentObjects(platform::Platform& platform = platform::NativePlatform())
      : platform_(platform) {}
  SegmentObjects(const SegmentObjects&) = delete;
  SegmentObjects& operator=(const SegmentObjects&) = delete;

  // Opens all three, or, naming the failed step, none: what a failed step
  // leaves is closed again.
  OpenOutcome Open();
  void Close() {
    state_ = LibraryState{};
    held_.Close();
  }

  platform::Platform& platform() const { return platform_; }
  SharedSegment* segment() const { return state_.view; }
  platform::Mapping* mapping() const { return state_.mapping; }
  platform::Mutex* mutex() const { return state_.mutex; }
  const LibraryState& state() const { return state_; }

 private:
  platform::Platform& platform_;
  HeldObjects held_;
  LibraryState state_;
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_SEGMENT_OBJECTS_H_
