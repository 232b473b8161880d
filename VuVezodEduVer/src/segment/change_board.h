// The change board: a small named mapping beside the segment through which
// processes follow the record's changes. Every writer of this library
// advances `sequence` under the segment mutex and wakes the sleepers on it
// when `waiters` says there are any; a waiter sleeps on `sequence` and,
// at a bounded interval, compares the record with the copy kept here to
// notice writers that do not announce themselves (a peer writing by
// offset, a library without the board). Fixed-width, native byte order:
//   offset   0  u64  epoch: 0 until the first user seeds it, then fixed
//   offset   8  u32  sequence: +1 per announced change (the word slept on)
//   offset  12  u32  waiters: the number of taken slots
//   offset  16  u64  next check: monotonic ms when the record is next compared
//   offset  24  u32  1 when `copy` is the record as of `copy sequence`
//   offset  28  u32  copy sequence
//   offset  32  zero up to offset 64
//   offset  64  u64  slots[64]: 0 free, else (lease end in ms << 10) | tag
//   offset 576  the copy of the record, 1704 bytes, then zero to the end
// `sequence`, the words from offset 16 and the copy change only under the
// segment mutex.
#ifndef VUVEZODEDUVER_SEGMENT_CHANGE_BOARD_H_
#define VUVEZODEDUVER_SEGMENT_CHANGE_BOARD_H_

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "common/wide_text.h"
#include "platform/platform.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

inline constexpr const WideChar* kChangeBoardName = VVE_WIDE("VuVezodEduVer-changes-201703031800");

inline constexpr std::size_t kWaiterSlots = 64;
// A waiter renews its slot at least this often; a slot whose lease has run
// out belongs to a waiter that was killed or stopped, and anyone may free it.
inline constexpr std::uint64_t kLeaseMs = 2000;
// How often waiters compare the record with the copy: a write that nobody
// announced is seen within this, plus the wait for the segment mutex.
inline constexpr std::uint64_t kForeignCheckMs = 200;
// The longest wait for the segment mutex that one such comparison makes.
inline constexpr std::uint32_t kForeignCheckLockMs = 40;

struct ChangeBoard {
  std::atomic<std::uint64_t> epoch;
  std::atomic<std::uint32_t> sequence;
  std::atomic<std::uint32_t> waiters;
  std::atomic<std::uint64_t> next_check_ms;
  std::atomic<std::uint32_t> copy_valid;
  std::atomic<std::uint32_t> copy_sequence;
  unsigned char zero[32];
  std::atomic<std::uint64_t> slots[kWaiterSlots];
  unsigned char copy[VVE_RECORD_SIZE];
};

inline constexpr std::uint32_t kChangeBoardSize = 2304;

static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(offsetof(ChangeBoard, sequence) == 8 && offsetof(ChangeBoard, waiters) == 12);
static_assert(offsetof(ChangeBoard, next_check_ms) == 16);
static_assert(offsetof(ChangeBoard, copy_valid) == 24 && offsetof(ChangeBoard, copy_sequence) == 28);
static_assert(offsetof(ChangeBoard, slots) == 64 && offsetof(ChangeBoard, copy) == 576);
static_assert(sizeof(ChangeBoard) <= kChangeBoardSize);

// A slot holds (lease end << kSlotTagBits) | tag, the tag never 0.
inline constexpr int kSlotTagBits = 10;

// The board a process holds: its view and the mapping that sleeps and wakes
// on its words. Where it holds none (the platform offers none, or opening
// it failed) the stores count on a board of the process's own that nobody
// waits on, so that a store never tests for one: `mapping` is then nullptr.
struct HeldBoard {
  ChangeBoard* board = nullptr;
  platform::WakeMapping* mapping = nullptr;
};

ChangeBoard& UncountedBoard();

// Frees the slots whose lease ended before `now_ms`.
void FreeExpiredSlots(ChangeBoard& board, std::uint64_t now_ms);

// The generation for `sequence`: the board's epoch (given to a new board by
// its first user) plus the sequence, never 0.
std::uint64_t GenerationOf(platform::Platform& platform, ChangeBoard& board,
                           std::uint32_t sequence);

// With the segment mutex held, after a change of the record. Only holders
// of the mutex write `sequence`, so it needs no locked instruction. A waiter
// raises `waiters` and then reads `sequence` with the mutex held
// (change_wait.cc), and the writer tests `waiters` after it has taken the
// mutex: either the waiter's hold of the mutex came first, and the writer
// sees it counted, or it came after, and the waiter reads the new sequence.
[[gnu::always_inline]] inline void CountChange(ChangeBoard* board) {
  board->sequence.store(board->sequence.load(std::memory_order_relaxed) + 1,
                        std::memory_order_release);
}

// After CountChange, with the mutex held or already given back (the board
// stays mapped while the caller is in its call), when `waiters` is not 0:
// one wake.
void WakeWaiters(const HeldBoard& held);

// Both, for a change that the mutex's owner notices (a dead owner's, a
// write by offset).
inline void AnnounceChange(const HeldBoard& held) {
  if (held.board == nullptr) return;  // objects opened by hand, without a board
  CountChange(held.board);
  if (held.board->waiters.load() != 0) WakeWaiters(held);
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_CHANGE_BOARD_H_
