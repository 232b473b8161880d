/*
 * Releases a crowd of worker processes together and gathers how long InitShareMem and ExitShareMem
 * took in each. RunStorms repeats RunRound for each crowd size and folds the rounds into one
 * result, which PrintStorms turns into a table row. RunRound and RunStormWorker are the two ends
 * of one line protocol, so their words and their order must change together. The workers time
 * their own calls, which keeps the parent's reading and writing out of the figures.
 */
#include "storm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "VuVezodEduVer.h"
#include "support/child_process.h"

namespace VuVezodEduVer::bench {

namespace {

using Clock = std::chrono::steady_clock;
using testing::ChildProcess;

constexpr int kStormSizes[] = {14, 100};
// The guard's wait per object, which an attaching process must stay far from.
constexpr double kGuardBoundMs = 1000;

std::uint64_t NanosecondsSince(Clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
}

// Takes a copy because nth_element reorders it. An even count gives the upper middle value, and no
// values give 0.
std::uint64_t Median(std::vector<std::uint64_t> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The number after `word` in `line` ("attached 1 5230": word "attached 1").
bool After(const std::string& line, const std::string& word, std::uint64_t& value) {
  // A backward search from position 0 can match only at the start, so this is a prefix test; the
  // added space keeps "attached 1" from matching "attached 12 7".
  if (line.rfind(word + " ", 0) != 0) return false;
  std::istringstream in(line.substr(word.size() + 1));
  return static_cast<bool>(in >> value);
}

// attach_ns holds successful attaches only, while leave_ns also covers workers whose attach
// returned 0, since they go on to ExitShareMem as well. The first error met is the one kept.
struct Round {
  std::vector<std::uint64_t> attach_ns;
  std::vector<std::uint64_t> leave_ns;
  int failed = 0;
  std::string error;
};

Round RunRound(int processes) {
  Round round;
  std::vector<std::unique_ptr<ChildProcess>> workers;
  for (int i = 0; i < processes; ++i) {
    auto child = ChildProcess::Start(testing::HelperProgram("vve_bench"), {"--worker=storm"});
    if (child == nullptr) {
      round.error = "cannot start a worker";
      return round;
    }
    workers.push_back(std::move(child));
  }
  // Every worker must be up before the first "go"; otherwise the early ones would attach while
  // others were still starting, and the calls would not compete.
  for (auto& w : workers) {
    if (w->ReadLine() != "ready" && round.error.empty()) round.error = "a worker did not start";
  }
  // One bad start calls off the whole round: a worker that reads "stop" exits with 0 without
  // attaching.
  for (auto& w : workers) w->Send(round.error.empty() ? "go" : "stop");
  for (auto& w : workers) {
    const std::string line = w->ReadLine();
    std::uint64_t ns = 0;
    if (After(line, "attached 1", ns)) {
      round.attach_ns.push_back(ns);
    } else if (After(line, "attached 0", ns)) {
      ++round.failed;
    } else if (round.error.empty()) {
      round.error = "a worker reported '" + line + "'";
    }
  }
  // Sent only after each worker's attach report has been read, so that attaching and leaving do
  // not overlap.
  for (auto& w : workers) w->Send("leave");
  for (auto& w : workers) {
    std::uint64_t ns = 0;
    if (After(w->ReadLine(), "left", ns)) round.leave_ns.push_back(ns);
  }
  for (auto& w : workers) {
    if (w->Wait() != 0 && round.error.empty()) round.error = "a worker failed";
  }
  return round;
}

}  // namespace

std::vector<StormResult> RunStorms(const BenchOptions& options) {
  const int rounds = options.short_run ? 2 : 5;
  std::vector<StormResult> results;
  for (const int processes : kStormSizes) {
    StormResult result;
    result.processes = processes;
    result.rounds = rounds;
    std::vector<std::uint64_t> attach, leave;
    // Starts at the largest value so that the first round's slowest replaces it.
    result.attach_fastest_round_slowest_ns = UINT64_MAX;
    for (int r = 0; r < rounds; ++r) {
      const Round round = RunRound(processes);
      if (!round.error.empty() && result.error.empty()) result.error = round.error;
      result.failed += round.failed;
      const std::uint64_t slowest =
          round.attach_ns.empty() ? 0
                                  : *std::max_element(round.attach_ns.begin(), round.attach_ns.end());
      // Rounds whose slowest attaches took 12, 9 and 15 ms give 15 here and 9 as the best round's
      // slowest.
      result.attach_slowest_ns = std::max(result.attach_slowest_ns, slowest);
      result.attach_fastest_round_slowest_ns =
          std::min(result.attach_fastest_round_slowest_ns, slowest);
      attach.insert(attach.end(), round.attach_ns.begin(), round.attach_ns.end());
      leave.insert(leave.end(), round.leave_ns.begin(), round.leave_ns.end());
    }
    // The medians are taken over the pooled times of all rounds, not over one median per round.
    result.attach_median_ns = Median(attach);
    result.leave_median_ns = Median(leave);
    result.leave_slowest_ns = leave.empty() ? 0 : *std::max_element(leave.begin(), leave.end());
    results.push_back(result);
  }
  return results;
}

void PrintStorms(const std::vector<StormResult>& storms, std::ostream& out) {
  char line[256];
  out << "\nAttaching storm: processes calling InitShareMem at once, then ExitShareMem at once\n";
  std::snprintf(line, sizeof line, "  %9s %6s %14s %24s %10s %14s %14s %7s\n", "processes",
                "rounds", "attach median", "attach slowest (best..)", "of 1 s", "leave median",
                "leave slowest", "failed");
  out << line;
  for (const StormResult& s : storms) {
    if (!s.error.empty()) {
      out << "  " << s.processes << " processes: " << s.error << "\n";
      continue;
    }
    const double slowest_ms = static_cast<double>(s.attach_slowest_ns) / 1e6;
    char range[64];
    // Both numbers are joined into one string first, so that they can be right-aligned as a single
    // column of 24.
    std::snprintf(range, sizeof range, "%.2f ms (%.2f..)", slowest_ms,
                  static_cast<double>(s.attach_fastest_round_slowest_ns) / 1e6);
    // The share is of kGuardBoundMs: a slowest attach of 50 ms prints as 5.0%.
    std::snprintf(line, sizeof line, "  %9d %6d %11.2f ms %24s %9.1f%% %11.2f ms %11.2f ms %7d\n",
                  s.processes, s.rounds, static_cast<double>(s.attach_median_ns) / 1e6, range,
                  100 * slowest_ms / kGuardBoundMs, static_cast<double>(s.leave_median_ns) / 1e6,
                  static_cast<double>(s.leave_slowest_ns) / 1e6, s.failed);
    out << line;
  }
}

int RunStormWorker() {
  // endl also flushes; without that the line could stay in the buffer while the parent waits for
  // it and this process waits for "go".
  std::cout << "ready" << std::endl;
  std::string line;
  if (!std::getline(std::cin, line) || line != "go") return 0;
  // The clock starts after "go" has been read, so time spent waiting for the other workers is not
  // counted.
  Clock::time_point start = Clock::now();
  const int attached = InitShareMem();
  std::cout << "attached " << attached << " " << NanosecondsSince(start) << std::endl;
  if (!std::getline(std::cin, line)) return 1;
  start = Clock::now();
  ExitShareMem();
  std::cout << "left " << NanosecondsSince(start) << std::endl;
  return 0;
}

}  // namespace VuVezodEduVer::bench
