// How long each part of the benchmark runs: a full run of at most about two
// minutes, or a short one of a few seconds for CI.
#ifndef VUVEZODEDUVER_BENCH_BENCH_OPTIONS_H_
#define VUVEZODEDUVER_BENCH_BENCH_OPTIONS_H_

#include <cstdint>

namespace VuVezodEduVer::bench {

struct BenchOptions {
  bool short_run = false;
  double min_seconds_per_run = 0.15;  // per repetition of each call benchmark
  int repetitions = 15;               // the table shows the median
  double contention_seconds = 1.0;    // per process count, contender and round
  int contention_rounds = 3;          // the table shows the median
  std::uint64_t growth_calls = 10'000'000;
  int startup_rounds = 15;            // of startup_spawns processes of each kind
  int startup_spawns = 40;
};

inline BenchOptions OptionsFor(bool short_run) {
  if (!short_run) return BenchOptions{};
  return BenchOptions{true, 0.02, 1, 0.3, 1, 1'000'000, 3, 10};
}

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_BENCH_OPTIONS_H_
