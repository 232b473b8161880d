// The rollback journal kept beside a named mutex, where the platform owns the
// mutex's memory (POSIX). A writer that holds the mutex saves the bytes it is
// about to change here, marks the entry full, changes them, and marks it
// empty again; a holder that finds the mutex abandoned puts the saved bytes
// back before anything else, so a writer's death never leaves a mix of old
// and new bytes. The layout and the replay are here, where the platform
// needs them too (a mutex object about to be rebuilt or removed is replayed
// into the record first); the writer's side is the segment layer's
// (segment/field_journal.h).
//   offset  0  u32  state: 0 empty, 1 full
//   offset  4  u32  offset in the record of the saved bytes
//   offset  8  u32  number of saved bytes, at most kJournalCapacity
//   offset 12  u32  zero
//   offset 16  the saved bytes
#ifndef VUVEZODEDUVER_PLATFORM_ROLLBACK_JOURNAL_H_
#define VUVEZODEDUVER_PLATFORM_ROLLBACK_JOURNAL_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace VuVezodEduVer::platform {

// The widest field of the record.
inline constexpr std::size_t kJournalCapacity = 1024;

inline constexpr std::uint32_t kJournalEmpty = 0;
inline constexpr std::uint32_t kJournalFull = 1;

struct RollbackJournal {
  // Stored last when the entry is made and first when it is void, so that a
  // writer stopped anywhere leaves either no entry or a whole one.
  std::atomic<std::uint32_t> state;
  std::uint32_t offset;
  std::uint32_t length;
  std::uint32_t reserved;
  unsigned char bytes[kJournalCapacity];
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<std::uint32_t>) == 4);
static_assert(offsetof(RollbackJournal, offset) == 4);
static_assert(offsetof(RollbackJournal, bytes) == 16);
static_assert(sizeof(RollbackJournal) == 16 + kJournalCapacity);

enum class JournalReplay {
  kEmpty,      // nothing was pending
  kRestored,   // a dead writer's range was put back
  kDiscarded,  // an entry that fits no range of the record was dropped
};

// Puts a full entry's bytes back into `record` (`record_size` bytes), then
// marks the journal empty. An entry that does not fit the record is only
// dropped. Called by the one process that may touch the record then: the
// holder of an abandoned mutex, or the last holder of a mutex object.
inline JournalReplay ReplayRollbackJournal(RollbackJournal& journal, unsigned char* record,
                                           std::size_t record_size) {
  const std::uint32_t state = journal.state.load(std::memory_order_acquire);
  if (state == kJournalEmpty) return JournalReplay::kEmpty;
  const std::uint32_t offset = journal.offset;
  const std::uint32_t length = journal.length;
  const bool fits = state == kJournalFull && length <= kJournalCapacity &&
                    offset <= record_size && length <= record_size - offset;
  if (fits) std::memcpy(record + offset, journal.bytes, length);
  journal.state.store(kJournalEmpty, std::memory_order_release);
  return fits ? JournalReplay::kRestored : JournalReplay::kDiscarded;
}

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_ROLLBACK_JOURNAL_H_
