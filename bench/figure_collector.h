// Google Benchmark's console output, and beside it the figure of each call
// benchmark (the median of its repetitions) for the closing table.
#ifndef VUVEZODEDUVER_BENCH_FIGURE_COLLECTOR_H_
#define VUVEZODEDUVER_BENCH_FIGURE_COLLECTOR_H_

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace VuVezodEduVer::bench {

struct CallFigure {
  double ns_per_call = 0;
  double allocations_per_call = 0;
  std::string error;  // set when the benchmark failed
};

using CallFigures = std::map<std::string, CallFigure>;

class FigureCollector : public benchmark::ConsoleReporter {
 public:
  // Plain text: the table is meant to be pasted.
  FigureCollector() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  const CallFigures& figures() const { return figures_; }

 private:
  CallFigures figures_;
};

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_FIGURE_COLLECTOR_H_
