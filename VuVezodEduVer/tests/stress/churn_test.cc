// Processes that attach and leave in a loop (vve_churn_worker) are killed at
// random moments, many times, so that some die in the middle of InitShareMem
// or ExitShareMem. No survivor may fail, and afterwards the named objects
// must be whole: held all along by this process, the segment keeps every
// value this process wrote; left by everyone, the next segment is new and
// zero.
//
// Each case runs 3 s; VVE_CHURN_SECONDS=60 runs longer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "VuVezodEduVer.h"
#include "fields.h"
#include "named_object_checks.h"
#include "sealed_value.h"
#include "support/child_process.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChurners = 6;
constexpr int kKilledStatus = 128 + 9;  // SIGKILL
constexpr int kThisProcess = 99;        // the worker number in this process's stamps

struct ChurnCase {
  const char* name;
  bool held;  // this process holds the segment throughout
};

void PrintTo(const ChurnCase& c, std::ostream* out) { *out << c.name; }

class ChurnTest : public ::testing::TestWithParam<ChurnCase> {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // a child that died fails the test, not ends it
    char path[] = "/tmp/vve-churn-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    counter_ = path;
  }
  void TearDown() override {
    churners_.clear();
    ExitShareMem();
    unlink(counter_.c_str());
  }

  std::unique_ptr<ChildProcess> StartChurner() {
    return ChildProcess::Start(HelperProgram("vve_churn_worker"), {counter_});
  }

  // Rounds the churners finished: one byte each in the counter file.
  long Rounds() const {
    struct stat st;
    return stat(counter_.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }

  // Writes a new value of `field` from this process and remembers it.
  void Publish(const Field& field) {
    if (field.kind == FieldKind::kSwitch) return;  // the churners write it
    const std::string value =
        field.kind == FieldKind::kLetter
            ? std::string(1, static_cast<char>('A' + random_() % 26))
            : SealedValue({kThisProcess, ++sequence_, field.tag}, random_() % field.capacity);
    ASSERT_EQ(Write(field, value, 0), 1) << field.tag;
    published_[field.tag] = value;
  }

  std::string counter_;
  std::vector<std::unique_ptr<ChildProcess>> churners_;
  std::mt19937 random_{20170303};
  std::uint64_t sequence_ = 0;
  std::map<std::string, std::string> published_;  // by field tag
};

TEST_P(ChurnTest, ProcessesKilledAtRandomLeaveObjectsTheNextProcessCanUse) {
  const char* setting = std::getenv("VVE_CHURN_SECONDS");
  const double seconds = setting != nullptr && std::atof(setting) > 0 ? std::atof(setting) : 3;
  if (GetParam().held) {
    ASSERT_EQ(InitShareMem(), 1);
    for (const Field& field : kFields) Publish(field);
  }
  for (int i = 0; i < kChurners; ++i) {
    churners_.push_back(StartChurner());
    ASSERT_NE(churners_.back(), nullptr);
  }

  // Kills one churner at a random moment and starts another in its place.
  std::vector<int> failures;  // statuses of churners that ended by themselves
  long kills = 0;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(seconds));
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::microseconds(random_() % 4000));
    std::unique_ptr<ChildProcess>& victim = churners_[random_() % kChurners];
    victim->Kill();
    const int status = victim->Wait();
    if (status != kKilledStatus) failures.push_back(status);
    victim = StartChurner();
    ASSERT_NE(victim, nullptr);
    ++kills;
    if (GetParam().held) Publish(kFields[random_() % std::size(kFields)]);
  }
  for (std::unique_ptr<ChildProcess>& churner : churners_) {
    churner->Kill();
    const int status = churner->Wait();
    if (status != kKilledStatus) failures.push_back(status);
  }
  std::cout << kills << " kills, " << Rounds() << " rounds of InitShareMem and ExitShareMem\n";
  EXPECT_EQ(failures, std::vector<int>()) << "statuses of churners that ended by themselves";
  EXPECT_GT(Rounds(), 0);

  Peer next;
  if (GetParam().held) {
    for (const Field& field : kFields) {
      if (field.kind == FieldKind::kSwitch) continue;
      EXPECT_EQ(Read(field, 0).text, published_[field.tag]) << field.tag;
    }
    ASSERT_EQ(next.Init(), "1");
    const std::string version = published_["ver"];
    EXPECT_EQ(next.Command(VVE_WIDE("GetVer")),
              std::make_pair(1u, WideText(version.begin(), version.end())));
  } else {
    bool created = false;
    EXPECT_EQ(next.Raw(&created), std::string(1704, '\0'));
    EXPECT_TRUE(created);
    ASSERT_EQ(next.Init(), "1");
  }
  ExpectWholeObjects();
  ExpectRobustMutex();
}

INSTANTIATE_TEST_SUITE_P(Segment, ChurnTest,
                         ::testing::Values(ChurnCase{"HeldByThisProcess", true},
                                           ChurnCase{"LeftByEveryone", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace VuVezodEduVer::testing
