// Following changes across real processes: this test process waits (or
// writes) through the shipped library, vv_peer children write (or wait),
// through the library or by offset, and are killed where a crash matters.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "VuVezodEduVer_c.h"
#include "segment/change_board.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The peer's "<result> <generation>" of vve_wait_for_change.
std::pair<int, std::uint64_t> ParseWait(const std::string& reply) {
  const std::size_t space = reply.find(' ');
  if (space == std::string::npos) return {-2, 0};
  return {std::stoi(reply.substr(0, space)), std::stoull(reply.substr(space + 1))};
}

// The change board as another process sees it, mapped by this test's own
// objects: how many waiters it counts.
class BoardView {
 public:
  BoardView()
      : opened_(platform::NativePlatform().CreateChangeBoard(kChangeBoardName, kChangeBoardSize,
                                                            nullptr)) {
    if (opened_.object != nullptr) {
      board_ = static_cast<ChangeBoard*>(opened_.object->MapView(kChangeBoardSize).address);
    }
  }
  bool open() const { return board_ != nullptr; }
  std::uint32_t waiters() const { return board_->waiters.load(); }

 private:
  platform::Opened<platform::WakeMapping> opened_;
  ChangeBoard* board_ = nullptr;
};

class ChangeWaitTest : public ::testing::Test {
 protected:
  void TearDown() override { vve_exit_share_mem(); }

  static std::string UserState() {
    char answer[VVE_ANSWER_UTF8_MAX];
    std::size_t length = 0;
    const std::string command = "UserState";
    if (vve_query_utf8(command.data(), command.size(), answer, sizeof answer, &length) != 1) {
      return "<not answered>";
    }
    return std::string(answer, length);
  }
};

TEST_F(ChangeWaitTest, NotInitialisedOrNullPointerIsMinusOne) {
  std::uint64_t generation = 7;
  EXPECT_EQ(vve_generation(), 0u);
  EXPECT_EQ(vve_wait_for_change(&generation, 0), -1);
  EXPECT_EQ(generation, 7u);
  ASSERT_EQ(vve_init_share_mem(), 1);
  EXPECT_NE(vve_generation(), 0u);
  EXPECT_EQ(vve_wait_for_change(nullptr, 0), -1);
  vve_exit_share_mem();
  EXPECT_EQ(vve_generation(), 0u);
  EXPECT_EQ(vve_wait_for_change(&generation, 10), -1);
}

// Each of the library's writers, in another process, wakes this waiter and
// advances the generation; what stores nothing does not.
TEST_F(ChangeWaitTest, EverySetterOfAnotherProcessWakesTheWaiter) {
  ASSERT_EQ(vve_init_share_mem(), 1);
  Peer writer;
  ASSERT_EQ(writer.Init(), "1");
  struct Row {
    const char* name;
    std::string line;
  };
  const Row stores[] = {
      {"SetVer", "ver " + HexBytes("1.2.3")},
      {"SetUserState", "user " + HexBytes("busy")},
      {"SetOpenChargeSong", "charge 1"},
      {"SetConfig text", "config " + HexBytes("Netsong") + " " + HexBytes("SearchServerDNS2") +
                             " " + HexBytes("dns2")},
      {"SetConfig switch", "config " + HexBytes("QUAX") + " " + HexBytes("IsOpenImage") + " " +
                               HexBytes("1")},
      {"the same value again", "charge 1"},
  };
  for (const Row& row : stores) {
    std::uint64_t generation = vve_generation();
    std::thread write([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      EXPECT_EQ(writer.Ask(row.line), "1") << row.name;
    });
    const std::uint64_t before = generation;
    EXPECT_EQ(vve_wait_for_change(&generation, 10000), 1) << row.name;
    write.join();
    EXPECT_NE(generation, before) << row.name;
    EXPECT_EQ(generation, vve_generation()) << row.name;
  }

  const Row stores_nothing[] = {
      {"a pair of no row", "config " + HexBytes("Netsong") + " " + HexBytes("nokey") + " " +
                               HexBytes("x")},
      {"an empty switch", "config " + HexBytes("QUAX") + " " + HexBytes("IsOpenImage") + " "},
      {"a user state too long", "user " + HexBytes(std::string(1024, 'u'))},
  };
  for (const Row& row : stores_nothing) {
    std::uint64_t generation = vve_generation();
    const std::uint64_t before = generation;
    writer.Ask(row.line);
    EXPECT_EQ(vve_wait_for_change(&generation, 300), 0) << row.name;
    EXPECT_EQ(generation, before) << row.name;
  }
}

// The waiter in another process, the writer here; and a wait with nothing
// changing ends at its time with the generation as it was.
TEST_F(ChangeWaitTest, WaiterInAnotherProcessWakesOrTimesOut) {
  ASSERT_EQ(vve_init_share_mem(), 1);
  Peer waiter;
  ASSERT_EQ(waiter.Init(), "1");
  const std::uint64_t generation = std::stoull(waiter.Ask("gen"));
  EXPECT_EQ(generation, vve_generation());
  EXPECT_EQ(ParseWait(waiter.Ask("wait " + std::to_string(generation) + " 200")),
            std::make_pair(0, generation));

  ASSERT_TRUE(waiter.Send("wait " + std::to_string(generation) + " 10000"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(vve_set_ver("woken", 5), 1);
  const auto [result, now] = ParseWait(waiter.Reply());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(now, vve_generation());
}

// "Wait, then read" after a burst of another process's writes always ends
// on the last value written.
TEST_F(ChangeWaitTest, BurstOfWritesEndsOnTheLastValue) {
  ASSERT_EQ(vve_init_share_mem(), 1);
  Peer writer;
  ASSERT_EQ(writer.Init(), "1");
  std::atomic<bool> done{false};
  std::string last_read;
  int failed_waits = 0;
  std::uint64_t generation = vve_generation();  // before the first write
  std::thread reader([&] {
    for (;;) {
      const bool writer_done = done.load();
      const int result = vve_wait_for_change(&generation, 300);
      if (result == -1) ++failed_waits;
      if (result == 1) last_read = UserState();
      if (result != 1 && writer_done) break;
    }
  });
  std::string value;
  int stored = 0;
  for (int i = 0; i < 300; ++i) {
    value = "value " + std::to_string(i);
    if (writer.SetUserState(value) != "1") break;
    ++stored;
  }
  done.store(true);
  reader.join();
  EXPECT_EQ(stored, 300);
  EXPECT_EQ(failed_waits, 0);
  EXPECT_EQ(last_read, value);
}

// A process that writes by offset under the mutex, announcing nothing, is
// noticed by the waiter's own comparison of the record.
TEST_F(ChangeWaitTest, ForeignWriterByOffsetIsNoticed) {
  ASSERT_EQ(vve_init_share_mem(), 1);
  std::uint64_t generation = vve_generation();
  EXPECT_EQ(vve_wait_for_change(&generation, 250), 0);  // the record's copy is taken
  Peer foreign;
  std::thread poke([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(foreign.Ask("poke 136 " + HexBytes(std::string("by offset\0", 10))), "ok");
  });
  const std::uint64_t before = generation;
  const auto start = Clock::now();
  EXPECT_EQ(vve_wait_for_change(&generation, 5000), 1);
  const auto waited = Clock::now() - start;
  poke.join();
  EXPECT_NE(generation, before);
  EXPECT_EQ(UserState(), "by offset");
  std::printf("foreign write noticed after %lld ms (goal: 250 ms)\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
}

// A writer killed while it owns the mutex may have changed the record
// without announcing it: the next owner counts it as a change.
TEST_F(ChangeWaitTest, WriterKilledUnderTheLockCountsAsAChange) {
  ASSERT_EQ(vve_init_share_mem(), 1);
  std::uint64_t generation = vve_generation();
  {
    Peer owner;
    ASSERT_EQ(owner.Ask("lock"), "acquired");
    owner.Kill();
  }
  EXPECT_EQ(vve_wait_for_change(&generation, 2000), 1);
}

// A waiter killed in its wait leaves its slot counted until its lease runs
// out; then the first write frees it, and a new waiter is woken as before.
TEST_F(ChangeWaitTest, KilledWaiterLeavesNothingBehind) {
  ASSERT_EQ(vve_init_share_mem(), 1);
  BoardView board;
  ASSERT_TRUE(board.open());
  {
    Peer waiter;
    ASSERT_EQ(waiter.Init(), "1");
    ASSERT_TRUE(waiter.Send("wait " + std::to_string(vve_generation()) + " 60000"));
    const auto give_up = Clock::now() + std::chrono::seconds(5);
    while (board.waiters() == 0 && Clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(board.waiters(), 1u);
    waiter.Kill();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(kLeaseMs + 100));
  ASSERT_EQ(vve_set_ver("after", 5), 1);
  EXPECT_EQ(board.waiters(), 0u);

  Peer next;
  ASSERT_EQ(next.Init(), "1");
  const std::uint64_t generation = vve_generation();
  ASSERT_TRUE(next.Send("wait " + std::to_string(generation) + " 10000"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(vve_set_ver("again", 5), 1);
  EXPECT_EQ(ParseWait(next.Reply()).first, 1);
  EXPECT_EQ(board.waiters(), 0u);
}

// ExitShareMem on another thread ends this process's waits at once with -1,
// and does not wait for their time to run out.
TEST_F(ChangeWaitTest, ExitShareMemEndsWaitsOfOtherThreads) {
  ASSERT_EQ(vve_init_share_mem(), 1);
  std::vector<std::thread> waiters;
  std::atomic<int> minus_one{0};
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      std::uint64_t generation = vve_generation();
      if (vve_wait_for_change(&generation, 30000) == -1) minus_one.fetch_add(1);
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = Clock::now();
  vve_exit_share_mem();
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(minus_one.load(), 4);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));  // far below the 30 s of the waits
}

// A generation kept from a segment that ended never matches the next one.
TEST_F(ChangeWaitTest, NewSegmentNeverRepeatsAnOldGeneration) {
  ASSERT_EQ(vve_init_share_mem(), 1);
  std::uint64_t generation = vve_generation();
  vve_exit_share_mem();  // the last holder: the segment ends
  ASSERT_EQ(vve_init_share_mem(), 1);
  ASSERT_EQ(vve_segment_was_new(), 1);
  const std::uint64_t old = generation;
  EXPECT_EQ(vve_wait_for_change(&generation, 0), 1);
  EXPECT_NE(generation, old);
}

#if !defined(_WIN32)
// A child made by fork holds nothing of the parent's: its waits fail, and a
// write of the parent's does not reach it through the parent's state.
TEST_F(ChangeWaitTest, ForkedChildNeverWaitsOnTheParentsState) {
  ASSERT_EQ(vve_init_share_mem(), 1);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::uint64_t generation = 1;
    const bool ok = vve_generation() == 0 && vve_wait_for_change(&generation, 100) == -1;
    std::_Exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::uint64_t generation = vve_generation();
  EXPECT_EQ(vve_wait_for_change(&generation, 0), 0);  // the parent's state is as it was
}
#endif

}  // namespace
}  // namespace VuVezodEduVer::testing
