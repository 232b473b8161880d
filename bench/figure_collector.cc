/*
 * Keeps one figure per benchmark function name, or its error, and passes the runs on to the
 * console reporter.
 */
#include "figure_collector.h"

#include "call_benchmark.h"

namespace VuVezodEduVer::bench {

void FigureCollector::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    CallFigure& figure = figures_[run.run_name.function_name];
    if (run.error_occurred) {
      figure.error = run.error_message;
      continue;
    }
    // With one repetition there is no aggregate to show, so the iteration run itself supplies the
    // figure.
    const bool shown =
        run.run_type == Run::RT_Aggregate && run.aggregate_name == kShownStatistic;
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!shown && !single) continue;
    // The multiplier is units per second, so this gives nanoseconds.
    figure.ns_per_call =
        run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    const auto allocations = run.counters.find(kAllocationsCounter);
    if (allocations != run.counters.end()) figure.allocations_per_call = allocations->second;
  }
  ConsoleReporter::ReportRuns(runs);
}

}  // namespace VuVezodEduVer::bench
