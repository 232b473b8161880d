// Threads of one process calling setters and commands while another thread
// initialises and exits: no call may meet a closed handle or an unmapped
// view (the fault platform counts every such use).
#include <atomic>
#include <thread>
#include <vector>

#include "core_fixture.h"

namespace VuVezodEduVer::testing {
namespace {

TEST_F(CoreTest, CallsOverlappingInitAndExitNeverUseClosedHandles) {
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      WideText answer;
      while (!stop.load()) {
        if (t % 2 == 0) {
          SetVer(instance_, "v");
        } else if (Command(VVE_WIDE("GetConfig?section=netsong&key=searchserverdns1"),
                           answer) != 3) {
          ++answered;
        }
      }
    });
  }
  for (int round = 0; round < 300; ++round) {
    InitShareMem(instance_);
    std::this_thread::yield();
    ExitShareMem(instance_);
  }
  stop = true;
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(fake_.misuses(), 0);
  EXPECT_EQ(fake_.open_handles(), 0);
}

}  // namespace
}  // namespace VuVezodEduVer::testing
