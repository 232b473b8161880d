// The closing plain-text table: figures of this run, their ratios, and
// whether each goal is met.
#ifndef VUVEZODEDUVER_BENCH_REPORT_TABLE_H_
#define VUVEZODEDUVER_BENCH_REPORT_TABLE_H_

#include <ostream>
#include <vector>

#include "bench_options.h"
#include "contention.h"
#include "figure_collector.h"
#include "memory_growth.h"
#include "startup.h"

namespace VuVezodEduVer::bench {

struct RunFigures {
  CallFigures calls;
  bool peer_built = false;
  std::vector<ContentionResult> contention;
  std::vector<LongCommandResult> long_commands;
  MemoryGrowth growth;
  std::vector<StartupResult> startup;
  // False for a run of the calls alone (vve_bench --calls): the figures of
  // processes, their tables and their goals are left out.
  bool ran_processes = true;
};

// The table, the goals with met or NOT MET, and the benchmark's own checks:
// a floor that comes out slower than the library call of the same work is
// reported as a defect of the benchmark (a line beginning "DEFECT"), which
// scripts/bench.sh turns into a failing exit.
void PrintReport(const BenchOptions& options, const RunFigures& figures, std::ostream& out);

// The contention table and its goals alone (vve_bench --contention).
void PrintContentionReport(const BenchOptions& options,
                           const std::vector<ContentionResult>& results, std::ostream& out);

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_REPORT_TABLE_H_
