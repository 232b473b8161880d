// A process killed at each step of attaching to or leaving either named
// object (vve_object_step_worker stops there and is killed) must leave
// objects that the next InitShareMem, in any process, attaches to whole. A
// process that was waiting behind it proceeds; the segment is new and zero
// when nobody else held it and keeps its values when someone did; both
// objects have their size and mode, and the mutex is an initialised robust
// mutex.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VuVezodEduVer.h"
#include "named_object_checks.h"
#include "support/child_process.h"
#include "support/hex.h"
#include "support/named_objects.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

constexpr int kKilledStatus = 128 + 9;  // SIGKILL
const std::string kWorkerVersion = "published by the killed process";
const std::string kHeldVersion = "published by the holder";

const char* const kOpenSteps[] = {"NameOpened", "GuardTaken", "Vetted",  "HolderTried",
                                  "Emptied",    "Sized",      "Rebuilt", "Mapped",
                                  "Initialized", "Holding",   "Attached"};
const char* const kCloseSteps[] = {"Leaving", "Unlinked"};

struct StepCase {
  const NamedObject* object;
  std::string step;
  bool closing;  // a step of ExitShareMem
  bool held;     // this process holds both objects throughout
};

bool Is(const std::string& step, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (step == name) return true;
  }
  return false;
}

// Whether the worker meets the step: only a lone opener rebuilds and only
// the last holder unlinks; only the mutex is mapped and initialised.
bool Reached(const StepCase& c) {
  if (c.held && Is(c.step, {"Emptied", "Sized", "Rebuilt", "Initialized", "Unlinked"})) {
    return false;
  }
  return c.object == &MutexObject() || !Is(c.step, {"Mapped", "Initialized"});
}

// The read locks on the file at `path` (each holder of a named object keeps
// one on its holder byte), as /proc/locks lists them.
int ReadLocksOn(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  char id[64];
  std::snprintf(id, sizeof id, " %02x:%02x:%lu ", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long>(st.st_ino));
  int count = 0;
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find(id) != std::string::npos && line.find(" READ ") != std::string::npos) ++count;
  }
  return count;
}

// Waits, for at most 10 s, until the file at `path` has more read locks than
// `before`: another process holds it.
bool WaitForAnotherHolder(const std::string& path, int before) {
  for (int tries = 0; tries < 10000; ++tries) {
    if (ReadLocksOn(path) > before) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Whether the worker holds the object's guard there, so that another opener
// waits behind it.
bool HoldsGuard(const std::string& step) {
  return !Is(step, {"NameOpened", "Attached", "Unlinked"});
}

std::vector<StepCase> AllCases() {
  std::vector<StepCase> cases;
  for (const NamedObject* object : {&MappingObject(), &MutexObject()}) {
    for (const bool held : {false, true}) {
      for (const char* step : kOpenSteps) cases.push_back({object, step, false, held});
      for (const char* step : kCloseSteps) cases.push_back({object, step, true, held});
    }
  }
  std::erase_if(cases, [](const StepCase& c) { return !Reached(c); });
  return cases;
}

void PrintTo(const StepCase& c, std::ostream* out) {
  *out << c.object->label << " " << c.step << (c.held ? " held" : " alone");
}

class ObjectStepTest : public ::testing::TestWithParam<StepCase> {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }  // a child that died fails the test
  void TearDown() override { ExitShareMem(); }
};

TEST_P(ObjectStepTest, ProcessKilledThereLeavesObjectsTheNextProcessAttachesWhole) {
  const StepCase& c = GetParam();
  if (c.held) {
    ASSERT_EQ(InitShareMem(), 1);
    ASSERT_EQ(SetVer(kHeldVersion), 1);
  }
  std::unique_ptr<ChildProcess> worker = ChildProcess::Start(
      HelperProgram("vve_object_step_worker"), {c.object->file_name, c.step, kWorkerVersion});
  ASSERT_NE(worker, nullptr);
  ASSERT_EQ(worker->ReadLine(), "paused at " + c.step);

  // Where the worker holds the guard, the next process starts InitShareMem
  // first and waits behind it; elsewhere it starts after the kill, so that
  // what it finds does not depend on timing. Behind the mutex object's
  // guard it waits holding the mapping, which the kill must not come before.
  std::unique_ptr<ChildProcess> next = ChildProcess::Start(HelperProgram("vv_peer"), {});
  ASSERT_NE(next, nullptr);
  const bool waited = HoldsGuard(c.step);
  if (waited) {
    const int mapping_holders = ReadLocksOn(MappingObject().path());
    ASSERT_TRUE(next->Send("init"));
    if (c.object == &MutexObject()) {
      ASSERT_TRUE(WaitForAnotherHolder(MappingObject().path(), mapping_holders))
          << "the next process does not attach the mapping";
    }
  }
  worker->Kill();
  EXPECT_EQ(worker->Wait(), kKilledStatus);
  const std::string started = waited ? next->ReadLine() : next->Ask("init");
  EXPECT_EQ(started, "1") << (started == "0" ? FromHex(next->Ask("failure")) : "");

  // The worker publishes between attaching and leaving. Its value survives
  // where someone held the segment when it died: this process, or the next
  // one, which had attached the segment before waiting for the mutex.
  const bool survives = c.closing && (c.held || (waited && c.object == &MutexObject()));
  const std::string version = survives ? kWorkerVersion : c.held ? kHeldVersion : "";
  std::string segment(1704, '\0');
  segment.replace(4, version.size(), version);
  Peer reader;
  EXPECT_EQ(reader.Raw(), segment);
  ExpectWholeObjects();
  ExpectRobustMutex();

  if (!c.held) {
    ASSERT_EQ(InitShareMem(), 1);
  }
  ASSERT_EQ(SetVer("after the crash"), 1);
  EXPECT_EQ(reader.Init(), "1");
  EXPECT_EQ(reader.Command(VVE_WIDE("GetVer")),
            std::make_pair(1u, WideText(VVE_WIDE("after the crash"))));
}

// A process that holds an object's guard for longer than the guard's bound
// (kGuardWaitMs, 1 s) while it runs (here: sleeps at the step) is waited
// for, as a slow or loaded machine makes any holder; only one that is
// stopped (SIGSTOP, a debugger) ends the next process's wait, which fails
// then and succeeds once the stopped one is gone.
struct GuardHolderCase {
  const char* name;
  bool stopped;
};

class GuardHolderTest : public ::testing::TestWithParam<GuardHolderCase> {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
};

TEST_P(GuardHolderTest, NextProcessWaitsForARunningHolderAndGivesUpOnlyOnAStoppedOne) {
  const GuardHolderCase& c = GetParam();
  std::vector<std::string> args = {MutexObject().file_name, "GuardTaken", kWorkerVersion};
  if (c.stopped) args.push_back("stop");
  std::unique_ptr<ChildProcess> worker =
      ChildProcess::Start(HelperProgram("vve_object_step_worker"), args);
  ASSERT_NE(worker, nullptr);
  ASSERT_EQ(worker->ReadLine(), "paused at GuardTaken");
  std::unique_ptr<ChildProcess> next = ChildProcess::Start(HelperProgram("vv_peer"), {});
  ASSERT_NE(next, nullptr);
  const int mapping_holders = ReadLocksOn(MappingObject().path());
  ASSERT_TRUE(next->Send("init"));
  ASSERT_TRUE(WaitForAnotherHolder(MappingObject().path(), mapping_holders));
  if (c.stopped) {
    EXPECT_EQ(next->ReadLine(), "0");
    EXPECT_NE(FromHex(next->Ask("failure")).find("its guard stays taken"), std::string::npos);
    EXPECT_EQ(next->Ask("exit"), "ok");  // gives back the mapping the failed attempt holds
  } else {
    // Twice the bound: the holder is slow, not gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  }
  worker->Kill();
  EXPECT_EQ(worker->Wait(), kKilledStatus);
  const std::string started = c.stopped ? next->Ask("init") : next->ReadLine();
  EXPECT_EQ(started, "1") << (started == "0" ? FromHex(next->Ask("failure")) : "");
  ExpectWholeObjects();
  ExpectRobustMutex();
}

INSTANTIATE_TEST_SUITE_P(Holders, GuardHolderTest,
                         ::testing::Values(GuardHolderCase{"Running", false},
                                           GuardHolderCase{"Stopped", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every holder of a guard goes unnamed for a moment (between taking the
// guard and its owner lock, between giving them back, and while it dies:
// the kernel drops classic locks before OFD locks), and a process that
// keeps no owner lock is never named. A waiter past its 1 s that meets such
// a moment waits on; only a guard held unnamed for a further second ends
// its wait. Here the test itself takes the mutex object's guard without the
// owner lock.
struct UnnamedHolderCase {
  const char* name;
  int held_ms;  // how long the guard is held unnamed; < 0: until the next gives up
};

class UnnamedGuardHolderTest : public ::testing::TestWithParam<UnnamedHolderCase> {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
  void TearDown() override {
    if (guard_fd_ >= 0) close(guard_fd_);
    ExitShareMem();
  }
  int guard_fd_ = -1;
};

TEST_P(UnnamedGuardHolderTest, NextProcessGivesUpOnlyOnAGuardUnnamedForASecondOnEnd) {
  const UnnamedHolderCase& c = GetParam();
  ASSERT_EQ(InitShareMem(), 1);
  guard_fd_ = open(MutexObject().path().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(guard_fd_, 0);
  struct flock guard = {};
  guard.l_type = F_WRLCK;
  guard.l_whence = SEEK_SET;
  guard.l_start = 0;
  guard.l_len = 1;
  ASSERT_EQ(fcntl(guard_fd_, F_OFD_SETLK, &guard), 0);

  std::unique_ptr<ChildProcess> next = ChildProcess::Start(HelperProgram("vv_peer"), {});
  ASSERT_NE(next, nullptr);
  const int mapping_holders = ReadLocksOn(MappingObject().path());
  ASSERT_TRUE(next->Send("init"));
  ASSERT_TRUE(WaitForAnotherHolder(MappingObject().path(), mapping_holders));
  if (c.held_ms < 0) {
    EXPECT_EQ(next->ReadLine(), "0");
    EXPECT_NE(FromHex(next->Ask("failure")).find("its guard stays taken"), std::string::npos);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(c.held_ms));
  close(guard_fd_);
  guard_fd_ = -1;
  const std::string started = next->ReadLine();
  EXPECT_EQ(started, "1") << (started == "0" ? FromHex(next->Ask("failure")) : "");
}

INSTANTIATE_TEST_SUITE_P(Holders, UnnamedGuardHolderTest,
                         ::testing::Values(UnnamedHolderCase{"ForAMoment", 1300},
                                           UnnamedHolderCase{"OnEnd", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EachStep, ObjectStepTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           const StepCase& c = info.param;
                           return c.object->label + "_" + c.step + (c.held ? "_Held" : "_Alone");
                         });

}  // namespace
}  // namespace VuVezodEduVer::testing
