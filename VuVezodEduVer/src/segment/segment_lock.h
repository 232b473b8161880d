// Scoped, timed ownership of the named mutex: every access to the segment
// happens inside one.
#ifndef VUVEZODEDUVER_SEGMENT_SEGMENT_LOCK_H_
#define VUVEZODEDUVER_SEGMENT_SEGMENT_LOCK_H_

#include <cstdint>

#include "platform/platform.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

class SegmentLock {
 public:
  // Waits at most 500 ms. An abandoned mutex counts as acquired: the caller
  // owns it and proceeds; fields are rewritten whole by every writer, so the
  // worst a dead owner leaves is one field with its old or partly new text,
  // still ending in a zero byte.
  // Inline: every call of the library runs it, and the platform's calls are
  // most of its cost.
  SegmentLock(platform::Platform& platform, platform::Handle handle)
      : platform_(platform), handle_(handle), acquired_(Owns(platform.Wait(handle, kLockWaitMs))) {}
  ~SegmentLock() {
    if (acquired_) platform_.Release(handle_);
  }
  SegmentLock(const SegmentLock&) = delete;
  SegmentLock& operator=(const SegmentLock&) = delete;

  bool acquired() const { return acquired_; }

 private:
  static bool Owns(platform::WaitOutcome outcome) {
    return outcome == platform::WaitOutcome::kAcquired ||
           outcome == platform::WaitOutcome::kAbandoned;
  }

  platform::Platform& platform_;
  platform::Handle handle_;
  bool acquired_;
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_SEGMENT_LOCK_H_
