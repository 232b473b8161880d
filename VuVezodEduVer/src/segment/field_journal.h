// Changes to the record that a writer's death cannot tear, where the
// platform keeps a rollback journal with the mutex (platform/rollback_journal.h).
// Under the mutex, a writer saves the old bytes of the range it changes and
// marks the entry full, changes the range, and marks the entry empty. The
// next holder of a mutex left abandoned replays a full entry, so the range
// is as before that writer or as it wrote it whole, never a mix.
#ifndef VUVEZODEDUVER_SEGMENT_FIELD_JOURNAL_H_
#define VUVEZODEDUVER_SEGMENT_FIELD_JOURNAL_H_

#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/rollback_journal.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

static_assert(sizeof(SharedSegment::userState) <= platform::kJournalCapacity,
              "every field fits the journal");

// Journals bytes [offset, offset + length) of the record for the life of
// the scope, which changes them; does nothing without a journal.
class JournaledChange {
 public:
  JournaledChange(platform::RollbackJournal* journal, const SharedSegment& segment,
                  std::uint32_t offset, std::uint32_t length)
      : journal_(journal) {
    if (journal_ == nullptr) return;
    journal_->offset = offset;
    journal_->length = length;
    std::memcpy(journal_->bytes, FieldBytes(segment, offset), length);
    journal_->state.store(platform::kJournalFull, std::memory_order_release);
  }
  ~JournaledChange() {
    if (journal_ != nullptr) {
      journal_->state.store(platform::kJournalEmpty, std::memory_order_release);
    }
  }
  JournaledChange(const JournaledChange&) = delete;
  JournaledChange& operator=(const JournaledChange&) = delete;

 private:
  platform::RollbackJournal* journal_;
};

using platform::JournalReplay;

// What a holder of an abandoned mutex does before anything else: puts back
// a full entry's bytes, then marks the journal empty. A holder that dies
// while replaying leaves the entry full, and the next one replays it again.
JournalReplay ReplayJournal(platform::RollbackJournal& journal, SharedSegment& segment);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_FIELD_JOURNAL_H_
