// Several processes at once on the library's named objects: readers calling
// GetDataByCmd "GetConfig..." and writers calling SetConfig, each a fresh
// process (this program in worker mode) that initialises the library itself.
#ifndef VUVEZODEDUVER_BENCH_CONTENTION_H_
#define VUVEZODEDUVER_BENCH_CONTENTION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bench_options.h"

namespace VuVezodEduVer::bench {

struct ContentionResult {
  int processes = 0;
  int readers = 0;  // a lone process alternates reading and writing,
  int writers = 0;  // and counts as neither
  std::uint64_t calls = 0;
  double calls_per_second = 0;
  std::uint64_t p99_ns = 0;
  std::uint64_t max_ns = 0;
  std::uint64_t failed = 0;  // not served within the 500 ms wait
  std::string error;         // why a worker gave no figures, if one did not
};

// 1, 2, 4 and 8 processes in turn, each count for options.contention_seconds.
std::vector<ContentionResult> RunContention(const BenchOptions& options);

// The worker: the argument after "--worker=" names its role ("reader",
// "writer" or "mixed"). Speaks to the parent over standard input and output.
int RunContentionWorker(const std::string& role, double seconds);

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_CONTENTION_H_
