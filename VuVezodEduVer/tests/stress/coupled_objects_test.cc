// The mapping and the mutex object are one segment, and are decided
// together, with real processes:
// - a writer dies inside a write while others hold only the mapping (a
//   process whose InitShareMem failed at the mutex, one between its two
//   opens, one that held both and leaves without locking): the mutex object
//   is rebuilt or removed, and its journal must reach the record first;
// - an object's name removed while the segment is held must never give a
//   newcomer a second lock or a second record: it is refused, saying which;
//   while a mapping held without its mutex object (the same cases as above)
//   still lets the next process start;
// - a holder can tell that its objects were removed (vve_segment_status).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>

#include <memory>
#include <string>

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "hostile/planted_objects.h"
#include "support/child_process.h"
#include "support/named_objects.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

constexpr int kKilledStatus = 128 + 9;  // SIGKILL

const WideText kWholeA(1000, 'A');

std::pair<std::uint32_t, WideText> UserState(Peer& peer) {
  return peer.Command(VVE_WIDE("UserState"));
}

// Runs vve_torn_writer, which attaches, stores 1000 × 'A' and dies half-way
// through overwriting it.
void WriterDiesInsideAWrite() {
  std::unique_ptr<ChildProcess> writer = ChildProcess::Start(HelperProgram("vve_torn_writer"), {});
  ASSERT_NE(writer, nullptr);
  ASSERT_EQ(writer->ReadLine(), "dying");
  ASSERT_EQ(writer->Wait(), kKilledStatus);
}

// Who keeps the mapping while the writer, the only holder of the mutex
// object at its death, dies.
enum class Keeper {
  kMappingOnly,         // holds the mapping alone, like a failed InitShareMem
  kBetweenOpens,        // an InitShareMem stopped between the mapping and the mutex
  kHolderLeavingAfter,  // a mapping-only holder, and a full holder that leaves
                        // after the death without locking: the last to leave
};

struct TornCase {
  const char* name;
  Keeper keeper;
};

void PrintTo(const TornCase& c, std::ostream* out) { *out << c.name; }

class TornWriteTest : public ::testing::TestWithParam<TornCase> {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
};

TEST_P(TornWriteTest, TheJournalReachesTheRecordBeforeTheMutexObjectIsRebuiltOrRemoved) {
  const TornCase& c = GetParam();
  Peer keeper(std::vector<std::string>(), c.keeper == Keeper::kBetweenOpens ? "vv_rooted_peer"
                                                                            : "vv_peer");
  std::unique_ptr<Peer> full;
  if (c.keeper == Keeper::kBetweenOpens) {
    ASSERT_EQ(keeper.Ask("pause-after-mapping"), "ok");
    ASSERT_EQ(keeper.Ask("init"), "paused");
  } else {
    ASSERT_EQ(keeper.Ask("hold"), "created");
  }
  if (c.keeper == Keeper::kHolderLeavingAfter) {
    full = std::make_unique<Peer>();
    ASSERT_EQ(full->Init(), "1");
  }

  WriterDiesInsideAWrite();
  if (full != nullptr) ASSERT_EQ(full->Ask("exit"), "ok");

  Peer reader;
  ASSERT_EQ(reader.Init(), "1");
  EXPECT_EQ(UserState(reader), std::make_pair(1u, kWholeA))
      << "the dead writer's half-made value is in the record";
  if (c.keeper == Keeper::kBetweenOpens) {
    EXPECT_EQ(keeper.Ask("go"), "1");
    EXPECT_EQ(UserState(keeper), std::make_pair(1u, kWholeA));
  }
  EXPECT_EQ(reader.Quit(), 0);
  EXPECT_EQ(keeper.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keepers, TornWriteTest,
    ::testing::Values(TornCase{"MappingOnly", Keeper::kMappingOnly},
                      TornCase{"BetweenOpens", Keeper::kBetweenOpens},
                      TornCase{"HolderLeavingAfter", Keeper::kHolderLeavingAfter}),
    [](const auto& info) { return std::string(info.param.name); });

// The release before (mutex header version 2) keeps its journal alike: a
// writer of it that died inside a write, beside a process of either release
// that holds only the mapping, is mended when this release rebuilds the
// mutex object.
TEST(OlderReleaseJournalTest, IsSettledIntoTheRecordBeforeTheRebuild) {
  const std::size_t offset = offsetof(SharedSegment, userState);
  std::string record(VVE_RECORD_SIZE, '\0');
  record.replace(offset, 1000, std::string(500, 'B') + std::string(500, 'A'));
  std::string saved(1024, '\0');
  saved.replace(0, 1000, std::string(1000, 'A'));

  const std::string mapping = MappingObject().path();
  ASSERT_TRUE(PlantFile(mapping, 0, 0600, geteuid(), '\0'));
  const std::string mutex = MutexObject().path();
  ASSERT_TRUE(PlantFile(mutex, platform::kMutexObjectSize, 0600, geteuid(), '\0'));
  ASSERT_TRUE(PlantMutex(mutex));
  platform::MutexHeader header = platform::MutexHeaderOfThisProcess();
  header.version = platform::kFirstJournalVersion;
  ASSERT_TRUE(PlantMutexHeader(mutex, header));
  platform::RollbackJournal journal = {};
  journal.offset = static_cast<std::uint32_t>(offset);
  journal.length = static_cast<std::uint32_t>(saved.size());
  std::memcpy(journal.bytes, saved.data(), saved.size());
  journal.state.store(platform::kJournalFull);
  const int fd = open(mutex.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, &journal, sizeof journal, platform::kJournalOffset),
            static_cast<ssize_t>(sizeof journal));
  close(fd);
  {
    const int mapping_fd = open(mapping.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(mapping_fd, 0);
    ASSERT_EQ(pwrite(mapping_fd, record.data(), record.size(), 0),
              static_cast<ssize_t>(record.size()));
    close(mapping_fd);
  }
  const HolderLock keeper(mapping);  // a process that holds only the mapping
  ASSERT_TRUE(keeper.held());

  ASSERT_EQ(InitShareMem(), 1);
  WideText answer;
  EXPECT_EQ(GetDataByCmd(VVE_WIDE("UserState"), answer), 1u);
  EXPECT_EQ(answer, kWholeA) << "the older release's journal was not settled";
  ExitShareMem();
}

// What happens to the segment held by a full holder before a newcomer
// comes.
enum class Event {
  kMutexNameRemoved,
  kMappingNameRemoved,
  kHolderLeavesBesideAMappingHolder,
  kHolderLeavesWhileANewcomerIsBetweenOpens,
};

struct RemovalCase {
  const char* name;
  Event event;
  const char* refusal;  // the failure's words, or nullptr: the newcomer starts
};

void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

class RemovedObjectTest : public ::testing::TestWithParam<RemovalCase> {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
};

TEST_P(RemovedObjectTest, NewcomerNeverGetsASecondLockOrRecordAndStartsWhereItIsSound) {
  const RemovalCase& c = GetParam();
  Peer holder;
  ASSERT_EQ(holder.Init(), "1");
  ASSERT_EQ(holder.SetVer("held"), "1");
  Peer mapping_holder;
  Peer newcomer(std::vector<std::string>(), "vv_rooted_peer");
  switch (c.event) {
    case Event::kMutexNameRemoved:
      ASSERT_EQ(unlink(MutexObject().path().c_str()), 0);
      break;
    case Event::kMappingNameRemoved:
      ASSERT_EQ(unlink(MappingObject().path().c_str()), 0);
      break;
    case Event::kHolderLeavesBesideAMappingHolder:
      ASSERT_EQ(mapping_holder.Ask("hold"), "existed");
      ASSERT_EQ(holder.Ask("exit"), "ok");
      break;
    case Event::kHolderLeavesWhileANewcomerIsBetweenOpens:
      ASSERT_EQ(newcomer.Ask("pause-after-mapping"), "ok");
      ASSERT_EQ(newcomer.Ask("init"), "paused");
      ASSERT_EQ(holder.Ask("exit"), "ok");
      break;
  }
  const std::string result =
      newcomer.Ask(c.event == Event::kHolderLeavesWhileANewcomerIsBetweenOpens ? "go" : "init");
  if (c.refusal != nullptr) {
    EXPECT_EQ(result, "0");
    const std::string failure = newcomer.Failure();
    EXPECT_EQ(failure.rfind("DeVavoDidid fail: ", 0), 0u) << failure;
    EXPECT_NE(failure.find(c.refusal), std::string::npos) << failure;
    EXPECT_NE(failure.find("ExitShareMem"), std::string::npos) << failure;
    // The holder goes on with its segment, untouched.
    EXPECT_EQ(holder.SetVer("still held"), "1");
    EXPECT_EQ(holder.Command(VVE_WIDE("GetVer")),
              std::make_pair(1u, WideText(VVE_WIDE("still held"))));
  } else {
    EXPECT_EQ(result, "1");
    EXPECT_EQ(newcomer.Command(VVE_WIDE("GetVer")),
              std::make_pair(1u, WideText(VVE_WIDE("held"))));
  }
  EXPECT_EQ(newcomer.Quit(), 0);
  EXPECT_EQ(holder.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, RemovedObjectTest,
    ::testing::Values(
        RemovalCase{"MutexNameRemoved", Event::kMutexNameRemoved,
                    "the mutex object of a held segment was removed"},
        RemovalCase{"MappingNameRemoved", Event::kMappingNameRemoved,
                    "the mapping of a held segment was removed"},
        RemovalCase{"HolderLeavesBesideAMappingHolder", Event::kHolderLeavesBesideAMappingHolder,
                    nullptr},
        RemovalCase{"HolderLeavesWhileANewcomerIsBetweenOpens",
                    Event::kHolderLeavesWhileANewcomerIsBetweenOpens, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// What is done to the held segment's names, and what vve_segment_status
// then says in the holder.
enum class Removal { kNothing, kMappingName, kMutexName, kDirectory, kDirectoryRenamed };

struct StatusCase {
  const char* name;
  Removal removal;
  int status;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class SegmentStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SegmentStatusTest, TheHolderTellsWhetherItsObjectsAreStillLinked) {
  const StatusCase& c = GetParam();
  EXPECT_EQ(vve_segment_status(), VVE_SEGMENT_NOT_INITIALISED);
  ASSERT_EQ(InitShareMem(), 1);
  const std::string directory = ObjectDirectory();
  const std::string moved = directory + ".moved";
  switch (c.removal) {
    case Removal::kNothing:
      break;
    case Removal::kMappingName:
      ASSERT_EQ(unlink(MappingObject().path().c_str()), 0);
      break;
    case Removal::kMutexName:
      ASSERT_EQ(unlink(MutexObject().path().c_str()), 0);
      break;
    case Removal::kDirectory:  // as RemoveIPC does
      ASSERT_EQ(unlink(MappingObject().path().c_str()), 0);
      ASSERT_EQ(unlink(MutexObject().path().c_str()), 0);
      ASSERT_EQ(unlink((directory + "/VuVezodEduVer-changes-201703031800").c_str()), 0);
      ASSERT_EQ(rmdir(directory.c_str()), 0);
      break;
    case Removal::kDirectoryRenamed:
      ASSERT_EQ(rename(directory.c_str(), moved.c_str()), 0);
      break;
  }
  EXPECT_EQ(vve_segment_status(), c.status);
  EXPECT_EQ(SetVer("still served"), 1) << "the holder's calls go on";
  ExitShareMem();
  EXPECT_EQ(vve_segment_status(), VVE_SEGMENT_NOT_INITIALISED);
  if (c.removal == Removal::kDirectoryRenamed) ASSERT_EQ(rename(moved.c_str(), directory.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Removals, SegmentStatusTest,
    ::testing::Values(StatusCase{"Nothing", Removal::kNothing, VVE_SEGMENT_LINKED},
                      StatusCase{"MappingName", Removal::kMappingName, VVE_SEGMENT_REMOVED},
                      StatusCase{"MutexName", Removal::kMutexName, VVE_SEGMENT_REMOVED},
                      StatusCase{"Directory", Removal::kDirectory, VVE_SEGMENT_REMOVED},
                      StatusCase{"DirectoryRenamed", Removal::kDirectoryRenamed,
                                 VVE_SEGMENT_REMOVED}),
    [](const auto& info) { return std::string(info.param.name); });

// An initialisation that failed at the mutex holds the mapping, and is not
// initialised.
TEST(FailedInitialisationTest, SegmentStatusSaysNotInitialised) {
  Peer holder;
  ASSERT_EQ(holder.Init(), "1");
  ASSERT_EQ(unlink(MutexObject().path().c_str()), 0);
  EXPECT_EQ(InitShareMem(), 0);
  EXPECT_EQ(vve_segment_status(), VVE_SEGMENT_NOT_INITIALISED);
  ExitShareMem();
  EXPECT_EQ(holder.Quit(), 0);
}

}  // namespace
}  // namespace VuVezodEduVer::testing
