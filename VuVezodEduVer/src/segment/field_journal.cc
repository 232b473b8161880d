#include "segment/field_journal.h"

namespace VuVezodEduVer {

JournalReplay ReplayJournal(platform::RollbackJournal& journal, SharedSegment& segment) {
  return platform::ReplayRollbackJournal(journal, reinterpret_cast<unsigned char*>(&segment),
                                         VVE_RECORD_SIZE);
}

}  // namespace VuVezodEduVer
