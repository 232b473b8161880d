#include "segment/segment_lock.h"

namespace VuVezodEduVer {

namespace {

bool Owns(platform::WaitOutcome outcome) {
  return outcome == platform::WaitOutcome::kAcquired ||
         outcome == platform::WaitOutcome::kAbandoned;
}

}  // namespace

SegmentLock::SegmentLock(platform::Platform& platform, platform::Handle handle)
    : platform_(platform),
      handle_(handle),
      acquired_(Owns(platform.Wait(handle, kLockWaitMs))) {}

SegmentLock::~SegmentLock() {
  if (acquired_) platform_.Release(handle_);
}

}  // namespace VuVezodEduVer
