// The in-process guard: threads of one process calling setters and commands
// while another thread initialises and exits never use a closed object or an
// unmapped view (a use after the object is freed, which the sanitizer builds
// report, and every object given back), with either ordering of a call's mark; ExitShareMem waits for a call in flight, and
// gives up after its bound, leaving open what that call uses.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core_fixture.h"

namespace VuVezodEduVer::testing {
namespace {

using Clock = std::chrono::steady_clock;

struct OrderingCase {
  const char* name;
  StateGuard::Ordering ordering;
};

class GuardOrderingTest : public CoreTest, public ::testing::WithParamInterface<OrderingCase> {};

TEST_P(GuardOrderingTest, CallsOverlappingInitAndExitNeverUseClosedObjects) {
  Instance instance(fake_, fake_.codec(), GetParam().ordering);
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
  std::atomic<long> served{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      WideText answer;
      ++running;
      while (!stop.load()) {
        const bool ok =
            t % 2 == 0
                ? SetVer(instance, "v") == 1
                : GetDataByCmd(instance, VVE_WIDE("GetConfig?section=netsong&key=searchserverdns1"),
                               answer) == 1;
        if (ok) ++served;
      }
    });
  }
  while (running.load() < 4) std::this_thread::yield();
  // 300 rounds, and more until some call has met a ready instance (on a
  // loaded machine the callers may not have run yet), for at most 10 s.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int round = 0;
       round < 300 || (served.load() == 0 && std::chrono::steady_clock::now() < give_up);
       ++round) {
    InitShareMem(instance);
    std::this_thread::yield();
    ExitShareMem(instance);
  }
  stop = true;
  for (std::thread& t : callers) t.join();
  EXPECT_GT(served.load(), 0) << "no call overlapped a ready instance";
  EXPECT_EQ(fake_.open_objects(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Orderings, GuardOrderingTest,
    ::testing::Values(OrderingCase{"ProcessBarrier", StateGuard::Ordering::kProcessBarrier},
                      OrderingCase{"FenceInCalls", StateGuard::Ordering::kFenceInCalls}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds a setter inside its call, under the lock, until Let() is called.
class HeldCall {
 public:
  explicit HeldCall(FaultPlatform& fake, Instance& instance) {
    fake.RunAfter(Op::kWait, [this] {
      std::unique_lock lock(mutex_);
      inside_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return let_; });
    });
    thread_ = std::thread([this, &instance] { result_ = SetVer(instance, "held"); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return inside_; });
  }
  ~HeldCall() {
    Let();
    if (thread_.joinable()) thread_.join();
  }
  void Let() {
    std::lock_guard lock(mutex_);
    let_ = true;
    changed_.notify_all();
  }
  int Join() {
    Let();
    thread_.join();
    return result_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool inside_ = false;
  bool let_ = false;
  int result_ = -1;
  std::thread thread_;
};

TEST_F(CoreTest, ExitShareMemWaitsForACallInFlight) {
  Init();
  HeldCall held(fake_, instance_);
  std::atomic<bool> exited{false};
  std::thread exiting([this, &exited] {
    ExitShareMem(instance_);
    exited = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(exited) << "ExitShareMem did not wait for the call in flight";
  EXPECT_EQ(SetVer(instance_, "while exiting"), 0) << "a new call got in while exiting";
  EXPECT_EQ(held.Join(), 1);
  exiting.join();
  EXPECT_EQ(fake_.open_objects(), 0);
  EXPECT_EQ(fake_.mapped_views(), 0);
}

TEST_F(CoreTest, ExitShareMemGivesUpOnAStuckCallLeavingWhatItUsesOpen) {
  Init();
  auto held = std::make_unique<HeldCall>(fake_, instance_);
  const Clock::time_point started = Clock::now();
  ExitShareMem(instance_);
  const auto waited = Clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(500));
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_EQ(fake_.open_objects(), 2) << "closed what the stuck call may still use";
  EXPECT_EQ(fake_.mapped_views(), 1);
  EXPECT_EQ(SetVer(instance_, "after exit"), 0);
  EXPECT_EQ(held->Join(), 1);
  held.reset();
  // The next attaching and calls work as after any ExitShareMem.
  Init();
  EXPECT_EQ(SetVer(instance_, "again"), 1);
  WideText answer;
  EXPECT_EQ(Command(VVE_WIDE("GetVer"), answer), 1u);
  EXPECT_EQ(answer, VVE_WIDE("again"));
}

}  // namespace
}  // namespace VuVezodEduVer::testing
