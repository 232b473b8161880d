// A guard of the kind that costs each call two sequentially consistent
// read-modify-writes: a count of the calls in flight raised before the call
// and lowered after it, each followed by a test of a "closing" flag. Put
// around a floor's call, it shows beside the floor what such a guard would
// add to the library's calls, which mark themselves with plain stores.
#ifndef VUVEZODEDUVER_BENCH_RMW_GUARD_H_
#define VUVEZODEDUVER_BENCH_RMW_GUARD_H_

#include <atomic>

namespace VuVezodEduVer::bench {

class RmwGuard {
 public:
  // Runs `call` inside the guard; `refused` when the guard is closing.
  template <typename Call, typename Result>
  Result Around(Result refused, Call&& call) {
    in_flight_.fetch_add(1);
    if (closing_.load()) {
      Leave();
      return refused;
    }
    const Result result = call();
    Leave();
    return result;
  }

 private:
  void Leave() {
    if (in_flight_.fetch_sub(1) == 1 && closing_.load()) woken_.store(true);
  }

  std::atomic<int> in_flight_{0};
  std::atomic<bool> closing_{false};
  std::atomic<bool> woken_{false};
};

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_RMW_GUARD_H_
