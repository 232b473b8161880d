// A busy writer (vve_stress_worker calling only the setters) is killed at
// random moments, many times, so that it often dies holding the lock in the
// middle of a setter's copy. This process holds the segment throughout and,
// after each kill and before the next writer starts, reads every field:
// each must read as a whole value (never written, or some write made
// whole), never a mix of two.
//
// The run takes 3 s; VVE_KILL_SECONDS=60 runs longer.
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
#include "fields.h"
#include "named_object_checks.h"
#include "support/child_process.h"

namespace VuVezodEduVer::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKilledStatus = 128 + 9;  // SIGKILL

// A writer that has attached and begun writing, or nullptr.
std::unique_ptr<ChildProcess> StartWriter(int id) {
  std::unique_ptr<ChildProcess> writer = ChildProcess::Start(
      HelperProgram("vve_stress_worker"), {std::to_string(id), "600", "writes"});
  if (writer != nullptr && writer->ReadLine() != "ready") writer.reset();
  return writer;
}

TEST(KilledWriterTest, ReadersNeverSeeATornValueAfterAWriterDiesUnderTheLock) {
  signal(SIGPIPE, SIG_IGN);  // a writer that died fails the test, not ends it
  const char* setting = std::getenv("VVE_KILL_SECONDS");
  const double seconds = setting != nullptr && std::atof(setting) > 0 ? std::atof(setting) : 3;
  ASSERT_EQ(InitShareMem(), 1);
  std::unique_ptr<ChildProcess> writer = StartWriter(0);
  ASSERT_NE(writer, nullptr);

  std::mt19937 random(20170303);
  std::vector<int> failures;  // statuses of writers that ended by themselves
  long kills = 0, reads = 0, torn = 0, unanswered = 0;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  for (;;) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
    writer->Kill();
    const int status = writer->Wait();
    if (status != kKilledStatus) failures.push_back(status);
    ++kills;
    for (const Field& field : kFields) {
      const Reading reading = Read(field, random());
      ++reads;
      if (reading.code != 1) {
        ++unanswered;
      } else if (!reading.ascii || !WellFormed(field, reading.text)) {
        if (++torn <= 5) {
          std::cout << "torn " << field.tag << ": " << reading.text.substr(0, 60) << "...\n";
        }
      }
    }
    if (Clock::now() >= end) break;  // the last writer killed and its fields read
    writer = StartWriter(static_cast<int>(kills));
    ASSERT_NE(writer, nullptr);
  }
  std::cout << kills << " writers killed, " << reads << " reads, " << torn << " torn, "
            << unanswered << " unanswered\n";
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(unanswered, 0);
  EXPECT_GT(kills, 0);
  EXPECT_EQ(failures, std::vector<int>()) << "statuses of writers that ended by themselves";
  ExpectWholeObjects();
  ExpectRobustMutex();
  ExitShareMem();
}

}  // namespace
}  // namespace VuVezodEduVer::testing
