#include "segment/change_wait.h"

#include <algorithm>
#include <cstring>

#include "platform/local_sync.h"
#include "segment/segment_lock.h"

namespace VuVezodEduVer {

namespace {

using platform::MonotonicMilliseconds;

// The longest ExitShareMem waits for this process's waiters to leave; each
// leaves within a wake, or one comparison's wait for the mutex.
constexpr std::uint64_t kStopWaitersMs = 1000;
// The longest sleep of a waiter that may not be woken (it found no free
// slot, or could not read the sequence with the mutex held): it looks again
// this often.
constexpr std::uint32_t kUnsureSleepMs = 2;

// Counts a call among the waits in flight for its whole length.
class InFlight {
 public:
  explicit InFlight(std::atomic<int>& count) : count_(count) { count_.fetch_add(1); }
  ~InFlight() { count_.fetch_sub(1); }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;

 private:
  std::atomic<int>& count_;
};

// The waiter's slot on the board, taken when it first sleeps and renewed
// before every sleep; given back at the end. Raising `waiters` comes before
// the waiter reads the sequence it sleeps on.
class WaiterSlot {
 public:
  // The tag tells apart waiters that take the same slot at the same
  // millisecond: the slot's address in this waiter's stack does.
  explicit WaiterSlot(ChangeBoard& board)
      : board_(board),
        tag_(((reinterpret_cast<std::uintptr_t>(this) >> 4) & ((1u << kSlotTagBits) - 1)) | 1) {}
  ~WaiterSlot() {
    if (slot_ != nullptr && slot_->compare_exchange_strong(taken_, 0)) {
      board_.waiters.fetch_sub(1);
    }
  }
  WaiterSlot(const WaiterSlot&) = delete;
  WaiterSlot& operator=(const WaiterSlot&) = delete;

  // Holds a slot whose lease ends at `lease_end`; false when none is free.
  bool Hold(std::uint64_t now, std::uint64_t lease_end) {
    const std::uint64_t renewed = (lease_end << kSlotTagBits) | tag_;
    if (slot_ != nullptr) {
      // Lost when another process freed it while this one was stopped.
      if (slot_->compare_exchange_strong(taken_, renewed)) {
        taken_ = renewed;
        return true;
      }
      slot_ = nullptr;
    }
    FreeExpiredSlots(board_, now);
    for (std::atomic<std::uint64_t>& slot : board_.slots) {
      std::uint64_t free = 0;
      if (slot.load(std::memory_order_relaxed) != 0) continue;
      if (!slot.compare_exchange_strong(free, renewed)) continue;
      board_.waiters.fetch_add(1);
      slot_ = &slot;
      taken_ = renewed;
      return true;
    }
    return false;
  }

 private:
  ChangeBoard& board_;
  const std::uint64_t tag_;
  std::atomic<std::uint64_t>* slot_ = nullptr;
  std::uint64_t taken_ = 0;
};

// When it is due, compares the record with the board's copy under the
// segment mutex; a difference that no sequence announced is announced now.
// A busy mutex puts the comparison off to the next round.
void CompareRecord(const LibraryState& state) {
  const HeldBoard& held = state.changes;
  const SegmentLock lock(state, kForeignCheckLockMs);
  if (!lock.acquired()) return;
  ChangeBoard& board = *held.board;
  const std::uint64_t now = MonotonicMilliseconds();
  if (now < board.next_check_ms.load()) return;  // another waiter has just compared
  board.next_check_ms.store(now + kForeignCheckMs);
  const SharedSegment& record = *state.view;
  std::uint32_t sequence = board.sequence.load();
  if (board.copy_valid.load() == 1 && board.copy_sequence.load() == sequence) {
    if (std::memcmp(board.copy, &record, VVE_RECORD_SIZE) == 0) return;
    AnnounceChange(held);
    ++sequence;
  }
  std::memcpy(board.copy, &record, VVE_RECORD_SIZE);
  board.copy_sequence.store(sequence);
  board.copy_valid.store(1);
}

// The sequence that a waiter sleeps on, read with the segment mutex held
// (change_board.h, CountChange): `sure` is false when the mutex stayed busy
// for kForeignCheckLockMs, and the waiter then sleeps only kUnsureSleepMs.
struct SequenceRead {
  std::uint32_t sequence;
  bool sure;
};

SequenceRead ReadSequence(const LibraryState& state) {
  const SegmentLock lock(state, kForeignCheckLockMs);
  return {state.changes.board->sequence.load(), lock.acquired()};
}

}  // namespace

std::uint64_t Generation(Instance& access) {
  const CallScope call(access.guard);
  if (!call.entered() || call.state().mutex == nullptr) return 0;
  if (call.state().changes.mapping == nullptr) return 0;
  ChangeBoard* board = call.state().changes.board;
  return GenerationOf(access.platform, *board, board->sequence.load());
}

int WaitForChange(Instance& access, std::uint64_t* generation, std::uint32_t timeout_ms) {
  if (generation == nullptr) return -1;
  const CallScope call(access.guard);
  if (!call.entered() || call.state().mutex == nullptr) return -1;
  const HeldBoard held = call.state().changes;
  if (held.mapping == nullptr) return -1;
  const InFlight in_flight(access.waiting);
  if (access.leaving.load()) return -1;

  ChangeBoard& board = *held.board;
  const std::uint64_t deadline = MonotonicMilliseconds() + timeout_ms;
  WaiterSlot slot(board);
  for (;;) {
    std::uint64_t now = MonotonicMilliseconds();
    if (now >= board.next_check_ms.load()) {
      CompareRecord(call.state());
      now = MonotonicMilliseconds();
    }
    std::uint64_t current = GenerationOf(access.platform, board, board.sequence.load());
    if (current == *generation && now < deadline) {
      // Counted first, then the sequence read again and slept on: a writer
      // either sees this waiter or has changed the word it sleeps on.
      const bool slotted = slot.Hold(now, now + kLeaseMs);
      const SequenceRead read = ReadSequence(call.state());
      const std::uint32_t sequence = read.sequence;
      current = GenerationOf(access.platform, board, sequence);
      if (current == *generation) {
        std::uint64_t until = std::min(deadline, board.next_check_ms.load());
        until = std::min(until, now + (slotted && read.sure ? kLeaseMs / 2 : kUnsureSleepMs));
        const std::uint64_t sleep_ms = until > now ? until - now : 1;
        held.mapping->WaitOnWord(board.sequence, sequence,
                                 static_cast<std::uint32_t>(sleep_ms));
        if (access.leaving.load()) return -1;
        continue;
      }
    }
    const bool changed = current != *generation;
    *generation = current;
    return changed ? 1 : 0;
  }
}

void StopWaiters(Instance& access) {
  access.leaving.store(true);
  const HeldBoard held = access.state.changes;
  const std::uint64_t give_up = MonotonicMilliseconds() + kStopWaitersMs;
  while (access.waiting.load() != 0 && MonotonicMilliseconds() < give_up) {
    // Wakes the sleepers of every process; the others find nothing changed
    // and sleep again.
    if (held.mapping != nullptr) {
      held.mapping->WakeWord(held.board->sequence, held.board->waiters.load());
    }
    platform::SleepMilliseconds(1);
  }
}

void EndLeaving(Instance& access) { access.leaving.store(false); }

}  // namespace VuVezodEduVer
