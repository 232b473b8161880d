// A busy writer (vve_stress_worker calling only the setters) is killed at
// random moments, many times, so that it often dies holding the lock in the
// middle of a setter's copy; the first 3 writers, and every 25th after, are
// made to die inside a write (vve_torn_writer: its journal entry full, the
// user state half overwritten), so that however slow the build, each run
// has such deaths. After each death, before the next writer starts, every
// field is read: each must read as a whole value (never a mix of two), and
// none of the values published before the run may be lost (read empty).
// Two ways to hold the segment meanwhile:
// - this process holds both objects throughout: the next lock is taken
//   abandoned, and the journal is replayed;
// - another process holds only the mapping, and this one attaches and
//   leaves for each reading: the writer was the mutex object's only holder,
//   so the reading process rebuilds it, and the journal must reach the
//   record first.
//
// Each run takes 3 s (and at least the first forced deaths); VVE_KILL_SECONDS=60 runs longer, VVE_KILL_COUNT=20000
// until that many writers were killed (scripts/bench.sh).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "fields.h"
#include "named_object_checks.h"
#include "sealed_value.h"
#include "support/child_process.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKilledStatus = 128 + 9;  // SIGKILL
constexpr long kFirstForced = 3;
constexpr long kForcedEvery = 25;

// A writer that has attached and begun writing, or nullptr.
std::unique_ptr<ChildProcess> StartWriter(int id) {
  std::unique_ptr<ChildProcess> writer = ChildProcess::Start(
      HelperProgram("vve_stress_worker"), {std::to_string(id), "600", "writes"});
  if (writer != nullptr && writer->ReadLine() != "ready") writer.reset();
  return writer;
}

// A writer that dies inside a write of the user state, or nullptr.
std::unique_ptr<ChildProcess> StartTornWriter() {
  std::unique_ptr<ChildProcess> writer =
      ChildProcess::Start(HelperProgram("vve_torn_writer"), {"tear"});
  if (writer != nullptr && writer->ReadLine() != "dying") writer.reset();
  return writer;
}

// A value of every field, published before the writers come.
std::string FirstValue(const Field& field) {
  switch (field.kind) {
    case FieldKind::kSwitch:
      return "1";
    case FieldKind::kLetter:
      return "A";
    case FieldKind::kText:
      break;
  }
  return SealedValue(WriteStamp{999, 1, field.tag}, field.capacity);
}

enum class Holding { kThisProcessHoldsBoth, kAnotherHoldsOnlyTheMapping };

struct Counts {
  long kills = 0, forced = 0, reads = 0, torn = 0, lost = 0, unanswered = 0;
};

// Reads every field; this process attaches first where it holds nothing.
void ReadEveryField(Holding holding, std::mt19937& random, Counts& counts) {
  if (holding == Holding::kAnotherHoldsOnlyTheMapping) {
    if (InitShareMem() != 1) {
      ++counts.unanswered;
      ExitShareMem();
      return;
    }
    if (vve_segment_was_new() != 0) ++counts.lost;  // the mapping itself was lost
  }
  for (const Field& field : kFields) {
    const Reading reading = Read(field, random());
    ++counts.reads;
    if (reading.code != 1) {
      ++counts.unanswered;
    } else if (!reading.ascii || !WellFormed(field, reading.text)) {
      if (++counts.torn <= 5) {
        std::cout << "torn " << field.tag << ": " << reading.text.substr(0, 60) << "...\n";
      }
    } else if (reading.text.empty()) {
      ++counts.lost;
    }
  }
  if (holding == Holding::kAnotherHoldsOnlyTheMapping) ExitShareMem();
}

class KilledWriterTest : public ::testing::TestWithParam<Holding> {};

TEST_P(KilledWriterTest, ReadersNeverSeeATornOrLostValueAfterAWriterDiesUnderTheLock) {
  const Holding holding = GetParam();
  signal(SIGPIPE, SIG_IGN);  // a writer that died fails the test, not ends it
  const char* setting = std::getenv("VVE_KILL_SECONDS");
  const double seconds = setting != nullptr && std::atof(setting) > 0 ? std::atof(setting) : 3;
  const char* count_setting = std::getenv("VVE_KILL_COUNT");
  const long wanted_kills = count_setting != nullptr ? std::atol(count_setting) : 0;
  Peer keeper;
  if (holding == Holding::kAnotherHoldsOnlyTheMapping) ASSERT_EQ(keeper.Ask("hold"), "created");
  ASSERT_EQ(InitShareMem(), 1);
  for (const Field& field : kFields) ASSERT_EQ(Write(field, FirstValue(field), 0), 1);
  if (holding == Holding::kAnotherHoldsOnlyTheMapping) ExitShareMem();

  std::mt19937 random(20170303);
  std::vector<int> failures;  // statuses of writers that ended by themselves
  Counts counts;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  do {
    const bool forced =
        counts.kills < kFirstForced || (counts.kills + 1) % kForcedEvery == 0;
    std::unique_ptr<ChildProcess> writer =
        forced ? StartTornWriter() : StartWriter(static_cast<int>(counts.kills));
    ASSERT_NE(writer, nullptr);
    if (!forced) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
      writer->Kill();
    }
    const int status = writer->Wait();
    if (status != kKilledStatus) failures.push_back(status);
    ++counts.kills;
    if (forced) ++counts.forced;
    ReadEveryField(holding, random, counts);
  } while (counts.kills < kFirstForced ||
           (wanted_kills > 0 ? counts.kills < wanted_kills : Clock::now() < end));
  std::cout << counts.kills << " writers killed (" << counts.forced
            << " of them inside a write), " << counts.reads << " reads, " << counts.torn
            << " torn, " << counts.lost << " lost, " << counts.unanswered << " unanswered\n";
  EXPECT_EQ(counts.torn, 0);
  EXPECT_EQ(counts.lost, 0);
  EXPECT_EQ(counts.unanswered, 0);
  EXPECT_GE(counts.forced, kFirstForced);
  EXPECT_EQ(failures, std::vector<int>()) << "statuses of writers that ended by themselves";
  if (holding == Holding::kAnotherHoldsOnlyTheMapping) ASSERT_EQ(InitShareMem(), 1);
  ExpectWholeObjects();
  ExpectRobustMutex();
  ExitShareMem();
  EXPECT_EQ(keeper.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Holdings, KilledWriterTest,
                         ::testing::Values(Holding::kThisProcessHoldsBoth,
                                           Holding::kAnotherHoldsOnlyTheMapping),
                         [](const auto& info) {
                           return info.param == Holding::kThisProcessHoldsBoth
                                      ? std::string("ThisProcessHoldsBoth")
                                      : std::string("AnotherHoldsOnlyTheMapping");
                         });

}  // namespace
}  // namespace VuVezodEduVer::testing
