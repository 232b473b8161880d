#include "contention.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>

#include "VuVezodEduVer.h"
#include "bench_values.h"
#include "latency_histogram.h"
#include "support/child_process.h"

namespace VuVezodEduVer::bench {

namespace {

using Clock = std::chrono::steady_clock;
using testing::ChildProcess;

constexpr int kProcessCounts[] = {1, 2, 4, 8};

// One call of the role; true when it was served.
class WorkerCalls {
 public:
  explicit WorkerCalls(const std::string& role) : role_(role) {}

  bool Next() {
    const bool read = role_ == "reader" || (role_ == "mixed" && (turn_++ & 1) == 0);
    if (read) return GetDataByCmd(kGetConfigDns1, answer_) == 1;
    return SetConfig(kDnsSection, kDnsKey, kAsciiDns) == 1;
  }

 private:
  std::string role_;
  WideText answer_;
  std::uint64_t turn_ = 0;
};

// "done CALLS FAILED ELAPSED_NS HISTOGRAM"
struct WorkerReport {
  std::uint64_t failed = 0;
  double seconds = 0;
  LatencyHistogram latencies;
};

bool ParseReport(const std::string& line, WorkerReport& report) {
  std::istringstream in(line);
  std::string word;
  std::uint64_t calls = 0, elapsed_ns = 0;
  if (!(in >> word >> calls >> report.failed >> elapsed_ns) || word != "done") return false;
  std::string histogram;
  std::getline(in, histogram);
  report.seconds = static_cast<double>(elapsed_ns) / 1e9;
  return report.latencies.Parse(histogram) && report.latencies.count() == calls &&
         elapsed_ns > 0;
}

std::string RoleOf(int index, int processes) {
  if (processes == 1) return "mixed";
  return index % 2 == 0 ? "reader" : "writer";
}

ContentionResult RunProcesses(int processes, double seconds) {
  ContentionResult result;
  result.processes = processes;
  std::vector<std::unique_ptr<ChildProcess>> workers;
  for (int i = 0; i < processes; ++i) {
    const std::string role = RoleOf(i, processes);
    result.readers += role == "reader";
    result.writers += role == "writer";
    auto child = ChildProcess::Start(testing::HelperProgram("vve_bench"),
                                     {"--worker=" + role, "--seconds=" + std::to_string(seconds)});
    if (child == nullptr) {
      result.error = "cannot start a worker";
      return result;
    }
    workers.push_back(std::move(child));
  }
  // All initialise first, then all start together.
  for (auto& w : workers) {
    const std::string ready = w->ReadLine();
    if (ready != "ready 1") result.error = "a worker's InitShareMem failed: '" + ready + "'";
  }
  for (auto& w : workers) w->Send(result.error.empty() ? "go" : "stop");

  LatencyHistogram all;
  for (auto& w : workers) {
    WorkerReport report;
    const std::string line = w->ReadLine();
    if (!ParseReport(line, report)) {
      if (result.error.empty()) result.error = "a worker reported '" + line + "'";
      continue;
    }
    result.calls_per_second += static_cast<double>(report.latencies.count()) / report.seconds;
    result.failed += report.failed;
    all.Merge(report.latencies);
  }
  for (auto& w : workers) {
    if (w->Wait() != 0 && result.error.empty()) result.error = "a worker failed";
  }
  result.calls = all.count();
  result.p99_ns = all.Quantile(0.99);
  result.max_ns = all.max();
  return result;
}

}  // namespace

std::vector<ContentionResult> RunContention(const BenchOptions& options) {
  std::vector<ContentionResult> results;
  for (const int processes : kProcessCounts) {
    results.push_back(RunProcesses(processes, options.contention_seconds));
  }
  return results;
}

int RunContentionWorker(const std::string& role, double seconds) {
  if (role != "reader" && role != "writer" && role != "mixed") {
    std::cerr << "unknown worker role '" << role << "'\n";
    return 2;
  }
  const int ready = InitShareMem();
  std::cout << "ready " << ready << std::endl;
  std::string go;
  std::getline(std::cin, go);
  if (ready != 1 || go != "go") {
    ExitShareMem();
    return ready == 1 ? 0 : 1;
  }

  WorkerCalls calls(role);
  LatencyHistogram latencies;
  std::uint64_t failed = 0;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  Clock::time_point before = start;
  for (;;) {
    failed += !calls.Next();
    const Clock::time_point after = Clock::now();
    latencies.Record(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(after - before).count()));
    before = after;
    if (after >= end) break;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(before - start);
  ExitShareMem();
  std::cout << "done " << latencies.count() << ' ' << failed << ' ' << elapsed.count()
            << ' ' << latencies.Serialize() << std::endl;
  return 0;
}

}  // namespace VuVezodEduVer::bench
