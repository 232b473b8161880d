#include "segment/field_journal.h"

namespace VuVezodEduVer {

JournalReplay ReplayJournal(platform::RollbackJournal& journal, SharedSegment& segment) {
  const std::uint32_t state = journal.state.load(std::memory_order_acquire);
  if (state == platform::kJournalEmpty) return JournalReplay::kEmpty;
  const std::uint32_t offset = journal.offset;
  const std::uint32_t length = journal.length;
  const bool fits = state == platform::kJournalFull && length <= platform::kJournalCapacity &&
                    offset <= kSegmentSize && length <= kSegmentSize - offset;
  if (fits) std::memcpy(FieldBytes(segment, offset), journal.bytes, length);
  journal.state.store(platform::kJournalEmpty, std::memory_order_release);
  return fits ? JournalReplay::kRestored : JournalReplay::kDiscarded;
}

}  // namespace VuVezodEduVer
