// Scoped, timed ownership of the named mutex: every access to the segment
// happens inside one.
#ifndef VUVEZODEDUVER_SEGMENT_SEGMENT_LOCK_H_
#define VUVEZODEDUVER_SEGMENT_SEGMENT_LOCK_H_

#include <cstdint>

#include "platform/platform.h"
#include "segment/change_board.h"
#include "segment/field_journal.h"
#include "segment/library_state.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

class SegmentLock {
 public:
  // Waits at most `timeout_ms` on the mutex of `state`, which holds a view. An
  // abandoned mutex counts as acquired: the caller owns it and proceeds,
  // once the journal (where the platform keeps one) has put back what a
  // writer that died under the lock had half changed. Without a journal the
  // worst a dead owner leaves is one field with its old or partly new text,
  // still ending in a zero byte, as every writer rewrites fields whole.
  // Inline: every call of the library runs it, and the mutex's two calls
  // (one indirect call each) are most of its cost.
  // A dead owner may have changed the record without announcing it, so an
  // abandoned mutex counts as a change (change_board.h).
  explicit SegmentLock(const LibraryState& state, std::uint32_t timeout_ms = kLockWaitMs)
      : mutex_(*state.mutex), outcome_(Take(mutex_, timeout_ms)) {
    if (outcome_ == platform::WaitOutcome::kAbandoned) {
      if (state.journal != nullptr) ReplayJournal(*state.journal, *state.view);
      AnnounceChange(state.changes);
    }
  }
  ~SegmentLock() {
    if (acquired()) mutex_.Release();
  }
  SegmentLock(const SegmentLock&) = delete;
  SegmentLock& operator=(const SegmentLock&) = delete;

  bool acquired() const {
    return outcome_ == platform::WaitOutcome::kAcquired ||
           outcome_ == platform::WaitOutcome::kAbandoned;
  }
  bool timed_out() const { return outcome_ == platform::WaitOutcome::kTimeout; }

 private:
  // A holder stopped between giving the mutex back and waking its waiters
  // leaves it free while they sleep to the end of the wait: one more try
  // before the call reports it busy.
  static platform::WaitOutcome Take(platform::Mutex& mutex, std::uint32_t timeout_ms) {
    const platform::WaitOutcome outcome = mutex.Wait(timeout_ms);
    return outcome == platform::WaitOutcome::kTimeout ? mutex.Wait(0) : outcome;
  }

  platform::Mutex& mutex_;
  platform::WaitOutcome outcome_;
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_SEGMENT_LOCK_H_
