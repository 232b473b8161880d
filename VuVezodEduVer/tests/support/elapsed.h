// Milliseconds on the monotonic clock, for tests that measure a wait and
// print it.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_ELAPSED_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_ELAPSED_H_

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace VuVezodEduVer::testing {

using Clock = std::chrono::steady_clock;

inline long MillisecondsSince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Ends a wait that never would: runs `end` on a thread of its own after
// `delay`. What returns while Happened() is still false did not wait for it.
class CutShort {
 public:
  CutShort(std::chrono::seconds delay, std::function<void()> end)
      : thread_([this, delay, end = std::move(end)] {
          std::this_thread::sleep_for(delay);
          happened_ = true;
          end();
        }) {}
  ~CutShort() { Join(); }
  CutShort(const CutShort&) = delete;
  CutShort& operator=(const CutShort&) = delete;

  bool Happened() const { return happened_; }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> happened_{false};
  std::thread thread_;
};

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_ELAPSED_H_
