// Milliseconds on the monotonic clock, for tests that measure a wait and
// print it.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_ELAPSED_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_ELAPSED_H_

#include <chrono>

namespace VuVezodEduVer::testing {

using Clock = std::chrono::steady_clock;

inline long MillisecondsSince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_ELAPSED_H_
