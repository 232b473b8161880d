// What every call benchmark shares: the run settings, and the loop that
// times a call and counts its heap allocations and wrong results.
#ifndef VUVEZODEDUVER_BENCH_CALL_BENCHMARK_H_
#define VUVEZODEDUVER_BENCH_CALL_BENCHMARK_H_

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "allocation_counter.h"
#include "bench_options.h"

namespace VuVezodEduVer::bench {

inline constexpr const char* kAllocationsCounter = "allocs/call";
// The statistic of the repetitions that the table shows: their median, which
// neither the luckiest nor the most disturbed repetition decides. The
// repetitions of all call benchmarks run interleaved in random order
// (bench_main.cc), so a change of load falls on each alike.
inline constexpr const char* kShownStatistic = "median";

// Registers `run` under `name` with the settings of `options`.
template <typename Run>
void RegisterCallBenchmark(const std::string& name, const BenchOptions& options,
                           Run&& run) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Run>(run))
      ->Unit(benchmark::kNanosecond)
      ->MinTime(options.min_seconds_per_run)
      ->Repetitions(options.repetitions)
      ->ReportAggregatesOnly(options.repetitions > 1);
}

// Times `call` once per iteration; fails the benchmark if any call returns
// other than `expected`.
template <typename Call, typename Result>
void MeasureCalls(benchmark::State& state, Result expected, Call&& call) {
  std::int64_t wrong = 0;
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    const Result result = call();
    benchmark::DoNotOptimize(result);
    wrong += result != expected;
  }
  state.counters[kAllocationsCounter] = benchmark::Counter(
      static_cast<double>(AllocationCount() - before),
      benchmark::Counter::kAvgIterations);
  if (wrong != 0) {
    state.SkipWithError((std::to_string(wrong) + " calls gave another result").c_str());
  }
}

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_CALL_BENCHMARK_H_
