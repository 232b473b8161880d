// The rollback journal over the fault-injecting platform: what each setter
// saves, what the next holder of an abandoned lock puts back, and the
// entries it must not trust.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "core_fixture.h"
#include "platform/rollback_journal.h"

namespace VuVezodEduVer::testing {
namespace {

using platform::RollbackJournal;
using platform::WaitOutcome;

class FieldJournalTest : public CoreTest {
 protected:
  void SetUp() override { Init(); }

  RollbackJournal& Journal() {
    RollbackJournal* journal = instance_.state.mutex->Journal();
    EXPECT_NE(journal, nullptr);
    return *journal;
  }
  unsigned char* Writable(std::size_t offset) { return fake_.MappingBytes(kMappingName) + offset; }

  // The answer of `command` to a holder that finds the lock abandoned.
  WideText AnswerAfterAbandonment(const WideText& command) {
    fake_.ForceWait(WaitOutcome::kAbandoned);
    WideText answer;
    EXPECT_EQ(Command(command, answer), 1u);
    return answer;
  }
};

WideText Wide(const std::string& ascii) { return WideText(ascii.begin(), ascii.end()); }

// A setter that dies once it has saved the old bytes: it may have changed
// any of them. The range is the whole text field, or a flag word and its
// switch.
struct DyingSetterCase {
  const char* name;
  std::function<int(Instance&, bool)> set;  // the old value, then (true) the new one
  std::uint32_t offset;
  std::uint32_t length;
  const char* command;
  const char* old_answer;
};

void PrintTo(const DyingSetterCase& c, std::ostream* out) { *out << c.name; }

class DyingSetterTest : public FieldJournalTest,
                        public ::testing::WithParamInterface<DyingSetterCase> {};

const DyingSetterCase kDyingSetters[] = {
    {"VersionShortened",
     [](Instance& i, bool again) { return SetVer(i, again ? "abc" : "hello world"); }, 4, 128,
     "GetVer", "hello world"},
    {"VersionLengthened",
     [](Instance& i, bool again) { return SetVer(i, again ? std::string(300, 'v') : "ab"); }, 4,
     128, "GetVersion", "ab"},
    {"UserStateToItsLongest",
     [](Instance& i, bool again) {
       return SetUserState(i, again ? std::string(1023, 'u') : "state");
     },
     136, 1024, "UserState", "state"},
    {"ConfigTextEmptied",
     [](Instance& i, bool again) {
       return SetConfig(i, "Netsong", "SearchServerDNS1", again ? "" : "1.2.3.4");
     },
     1304, 128, "GetConfig?section=Netsong&key=SearchServerDNS1", "1.2.3.4"},
    {"ChargeSongSwitched",
     [](Instance& i, bool again) { return SetOpenChargeSong(i, again ? 0 : 1); }, 1160, 8,
     "OpenChargeSong", "1"},
    {"ImageSwitched",
     [](Instance& i, bool again) { return SetConfig(i, "QUAX", "IsOpenImage", again ? "N" : "Y"); },
     1696, 8, "GetConfig?section=QUAX&key=IsOpenImage", "Y"},
};

TEST_P(DyingSetterTest, TheNextHolderPutsBackWhatItHadSaved) {
  const DyingSetterCase& c = GetParam();
  ASSERT_EQ(c.set(instance_, false), 1);
  const std::string old_bytes = BytesAt(c.offset, c.length);
  ASSERT_EQ(c.set(instance_, true), 1);

  RollbackJournal& journal = Journal();
  EXPECT_EQ(journal.state.load(), platform::kJournalEmpty) << "cleared once stored";
  EXPECT_EQ(journal.offset, c.offset);
  ASSERT_EQ(journal.length, c.length);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(journal.bytes), c.length), old_bytes);

  // Dead before it cleared the entry, anywhere in its copy.
  journal.state.store(platform::kJournalFull);
  std::memset(Writable(c.offset), 'X', c.length);
  EXPECT_EQ(AnswerAfterAbandonment(Wide(c.command)), Wide(c.old_answer));
  EXPECT_EQ(BytesAt(c.offset, c.length), old_bytes);
  EXPECT_EQ(journal.state.load(), platform::kJournalEmpty);
}

INSTANTIATE_TEST_SUITE_P(Setters, DyingSetterTest, ::testing::ValuesIn(kDyingSetters),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries the next holder finds, whether the lock was abandoned, and what
// the version field then holds.
struct EntryCase {
  const char* name;
  std::uint32_t state;
  std::uint32_t offset;
  std::uint32_t length;
  WaitOutcome outcome;
  bool restored;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class JournalEntryTest : public FieldJournalTest,
                         public ::testing::WithParamInterface<EntryCase> {};

const EntryCase kEntries[] = {
    {"FullAfterAbandonment", platform::kJournalFull, 4, 6, WaitOutcome::kAbandoned, true},
    {"EmptyAfterAbandonment", platform::kJournalEmpty, 4, 6, WaitOutcome::kAbandoned, false},
    // Only a writer that died leaves a full entry to a lock taken normally:
    // one that writes without the journal took it over; it is not replayed.
    {"FullWithoutAbandonment", platform::kJournalFull, 4, 6, WaitOutcome::kAcquired, false},
    {"UnknownState", 7, 4, 6, WaitOutcome::kAbandoned, false},
    {"EndingBeyondTheRecord", platform::kJournalFull, VVE_RECORD_SIZE - 2, 6,
     WaitOutcome::kAbandoned, false},
    {"StartingBeyondTheRecord", platform::kJournalFull, 0xFFFFFFFF, 6, WaitOutcome::kAbandoned,
     false},
    {"LongerThanTheJournal", platform::kJournalFull, 4, platform::kJournalCapacity + 1,
     WaitOutcome::kAbandoned, false},
};

TEST_P(JournalEntryTest, OnlyAFullEntryWithinTheRecordIsPutBackAndOnlyAfterAbandonment) {
  const EntryCase& c = GetParam();
  ASSERT_EQ(SetVer(instance_, "torn!"), 1);
  RollbackJournal& journal = Journal();
  std::memcpy(journal.bytes, "whole", 6);
  journal.offset = c.offset;
  journal.length = c.length;
  journal.state.store(c.state);
  const std::string record_before = BytesAt(0, VVE_RECORD_SIZE);

  if (c.outcome == WaitOutcome::kAbandoned) fake_.ForceWait(c.outcome);
  WideText answer;
  ASSERT_EQ(Command(VVE_WIDE("GetVer"), answer), 1u);
  EXPECT_EQ(answer, Wide(c.restored ? "whole" : "torn!"));
  if (!c.restored) {
    EXPECT_EQ(BytesAt(0, VVE_RECORD_SIZE), record_before) << "nothing written";
  }
  const bool dropped = c.outcome == WaitOutcome::kAbandoned;
  EXPECT_EQ(journal.state.load(), dropped ? platform::kJournalEmpty : c.state);
}

INSTANTIATE_TEST_SUITE_P(Entries, JournalEntryTest, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, WithoutAJournalAnAbandonedLockIsTakenAsItIs) {
  fake_.KeepJournals(false);
  Init();
  ASSERT_EQ(instance_.state.mutex->Journal(), nullptr);
  ASSERT_EQ(SetVer(instance_, "kept"), 1);
  fake_.ForceWait(WaitOutcome::kAbandoned);
  EXPECT_EQ(SetVer(instance_, "stored"), 1);
  WideText answer;
  ASSERT_EQ(Command(VVE_WIDE("GetVer"), answer), 1u);
  EXPECT_EQ(answer, Wide("stored"));
}

}  // namespace
}  // namespace VuVezodEduVer::testing
