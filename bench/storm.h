// A storm of attaching: many fresh processes (this program as the "storm"
// worker), each started and waiting, told together to call InitShareMem,
// then, all attached, told together to call ExitShareMem. Both calls are
// serialised between processes by each object's guard, so the slowest of
// a storm waits for all the others; each worker reports how long its calls
// took.
#ifndef VUVEZODEDUVER_BENCH_STORM_H_
#define VUVEZODEDUVER_BENCH_STORM_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bench_options.h"

namespace VuVezodEduVer::bench {

struct StormResult {
  int processes = 0;
  int rounds = 0;
  std::uint64_t attach_median_ns = 0;   // over every process of every round
  std::uint64_t attach_slowest_ns = 0;  // the slowest of all rounds
  std::uint64_t attach_fastest_round_slowest_ns = 0;  // the best round's slowest
  std::uint64_t leave_median_ns = 0;
  std::uint64_t leave_slowest_ns = 0;
  int failed = 0;  // InitShareMem calls that returned 0
  std::string error;
};

// 14 and 100 processes, several rounds each.
std::vector<StormResult> RunStorms(const BenchOptions& options);

void PrintStorms(const std::vector<StormResult>& storms, std::ostream& out);

// The worker: "ready", then on "go" InitShareMem and "attached RESULT NS",
// then on "leave" ExitShareMem and "left NS".
int RunStormWorker();

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_STORM_H_
