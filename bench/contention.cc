/*
 * Measures throughput and latency while several worker processes share the same named objects. The
 * parent makes a role string for each worker, starts vve_bench with it and talks to it in lines:
 * the worker prints "ready", waits for "go", calls in a loop until its time is up, then prints a
 * "done" line. RunWorkers drives that exchange; RunProcesses and RunLongCommands turn the reports
 * into results. The role names and the field order of the "done" line are used on both sides and
 * must change together.
 */
#include "contention.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <memory>
#include <sstream>

#include "VuVezodEduVer.h"
#include "bench_values.h"
#include "floor_command.h"
#include "floor_segment.h"
#include "segment/shared_segment.h"
#include "latency_histogram.h"
#include "support/child_process.h"

namespace VuVezodEduVer::bench {

namespace {

using Clock = std::chrono::steady_clock;
using testing::ChildProcess;

constexpr int kProcessCounts[] = {2, 4, 8, 14};
constexpr Contender kContenders[] = {Contender::kLibrary, Contender::kFloor,
                                     Contender::kFloorJournal};

// The prefix of a floor worker's role: the contender's name and a dash; the
// library's workers have none.
std::string RolePrefix(Contender who) {
  return who == Contender::kLibrary ? std::string() : std::string(ContenderName(who)) + "-";
}

// "GetConfig?section=netsong&key=searchserverdns1" followed by items of
// distinct names, `units` code units in all.
WideText LongCommand(std::size_t units) {
  // The loop overshoots and the resize cuts the last item, so the length is exact. The query
  // itself takes 46 units; a smaller `units` would cut into it.
  WideText command = kGetConfigDns1;
  for (int i = 0; command.size() < units; ++i) {
    command += Widened("&p" + std::to_string(i) + "=" + std::to_string(i));
  }
  command.resize(units);
  return command;
}

// One call of the role; true when it was served.
class WorkerCalls {
 public:
  // The initialisers read one another, so the members must stay declared in the order journal_,
  // floor_, long_, kind_. "floor+journal-writer" sets journal_ and floor_ and leaves "writer" in
  // kind_; "long-1024" has no floor prefix, so kind_ is the whole role.
  explicit WorkerCalls(const std::string& role)
      : journal_(role.rfind("floor+journal-", 0) == 0),
        floor_(journal_ || role.rfind("floor-", 0) == 0),
        long_(role.rfind("long-", 0) == 0),
        kind_(floor_ ? role.substr(role.find('-') + 1) : role) {
    if (long_) command_ = LongCommand(std::stoul(role.substr(5)));
    if (floor_) segment_ = std::make_unique<FloorSegment>();
  }

  bool ready() const { return !floor_ || segment_->ready(); }
  const std::string& kind() const { return kind_; }

  bool Next() {
    if (long_) return GetDataByCmd(command_, answer_) == 1;
    // turn_ advances only for "mixed", which starts with a read and then alternates.
    const bool read = kind_ == "reader" || (kind_ == "mixed" && (turn_++ & 1) == 0);
    if (floor_) {
      if (read) return FloorQuery(*segment_, FloorLock::kTryFirst, kGetConfigDns1, answer_) == 1;
      return FloorSetConfig(*segment_, FloorLock::kTryFirst, kDnsSection, kDnsKey, kAsciiDns,
                            journal_) == 1;
    }
    if (read) return GetDataByCmd(kGetConfigDns1, answer_) == 1;
    return SetConfig(kDnsSection, kDnsKey, kAsciiDns) == 1;
  }

 private:
  bool journal_;
  bool floor_;
  bool long_;
  std::string kind_;
  WideText command_;
  std::unique_ptr<FloorSegment> segment_;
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
  // The histogram must hold as many calls as the line claims, so a line cut short is refused. A
  // zero time is refused too, because rates are divided by it.
  return report.latencies.Parse(histogram) && report.latencies.count() == calls &&
         elapsed_ns > 0;
}

std::string RoleOf(int index, int processes) {
  if (processes == 1) return "mixed";
  // Even indices read, so an odd count has one reader more: 7 processes give four readers and
  // three writers.
  return index % 2 == 0 ? "reader" : "writer";
}

// The workers of `roles`, started together; one report each, in order.
struct Run {
  std::vector<WorkerReport> reports;
  std::string error;
};

Run RunWorkers(const std::vector<std::string>& roles, double seconds) {
  Run run;
  std::vector<std::unique_ptr<ChildProcess>> workers;
  for (const std::string& role : roles) {
    auto child = ChildProcess::Start(testing::HelperProgram("vve_bench"),
                                     {"--worker=" + role, "--seconds=" + std::to_string(seconds)});
    if (child == nullptr) {
      run.error = "cannot start a worker";
      return run;
    }
    workers.push_back(std::move(child));
  }
  // All initialise first, then all start together.
  for (auto& w : workers) {
    // A line is read from every worker before anything is sent, which keeps start-up time out of
    // the measured run.
    const std::string ready = w->ReadLine();
    if (ready != "ready 1") run.error = "a worker's InitShareMem failed: '" + ready + "'";
  }
  // After a failed start-up the workers are told to stop and print no "done" line. The error
  // already set is kept, so the absent reports below do not replace it.
  for (auto& w : workers) w->Send(run.error.empty() ? "go" : "stop");
  for (auto& w : workers) {
    WorkerReport report;
    const std::string line = w->ReadLine();
    if (!ParseReport(line, report) && run.error.empty()) {
      run.error = "a worker reported '" + line + "'";
    }
    // Pushed even when the line did not parse, so that a report stays at the index of its role;
    // RunLongCommands relies on that.
    run.reports.push_back(std::move(report));
  }
  for (auto& w : workers) {
    if (w->Wait() != 0 && run.error.empty()) run.error = "a worker failed";
  }
  return run;
}

// One run of `processes` workers of `who`; calls_per_second is the run's.
ContentionResult RunProcesses(int processes, Contender who, double seconds) {
  ContentionResult result;
  result.who = who;
  result.processes = processes;
  result.rounds = 1;
  std::vector<std::string> roles;
  for (int i = 0; i < processes; ++i) {
    const std::string role = RoleOf(i, processes);
    result.readers += role == "reader";
    result.writers += role == "writer";
    roles.push_back(RolePrefix(who) + role);
  }
  const Run run = RunWorkers(roles, seconds);
  result.error = run.error;
  LatencyHistogram all;
  for (const WorkerReport& report : run.reports) {
    if (report.seconds <= 0) continue;
    // Workers time themselves, so their rates are added instead of dividing all calls by one
    // common time: 1000 calls in 0.5 s and 1000 in 1 s make 3000 per second.
    result.calls_per_second += static_cast<double>(report.latencies.count()) / report.seconds;
    result.failed += report.failed;
    all.Merge(report.latencies);
  }
  result.calls = all.count();
  result.p99_ns = all.Quantile(0.99);
  result.max_ns = all.max();
  return result;
}

}  // namespace

// The names also form the role prefixes, so a change here needs the same change in the prefixes
// that WorkerCalls tests.
const char* ContenderName(Contender who) {
  switch (who) {
    case Contender::kLibrary:
      return "library";
    case Contender::kFloor:
      return "floor";
    case Contender::kFloorJournal:
      return "floor+journal";
  }
  return "";
}

int UsableCores() {
  cpu_set_t set;
  // 0 means the count is unknown, for example when the kernel's mask is larger than cpu_set_t.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

int OnlineCores() { return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)); }

std::vector<ContentionResult> RunContention(const BenchOptions& options) {
  // The floor's objects, holding the value its readers copy, for the life of
  // the runs; the workers open them by the name this sets.
  FloorSegment floor_objects;
  if (!floor_objects.ready() ||
      !floor_objects.WriteText(FloorLock::kTryFirst, offsetof(SharedSegment, searchServerDns1),
                               sizeof(SharedSegment::searchServerDns1), kAsciiDns)) {
    return {};
  }
  std::vector<ContentionResult> results;
  for (const int processes : kProcessCounts) {
    // Each round runs every contender once, starting with another one each
    // round, so that a change of the machine's load falls on all alike.
    std::vector<std::vector<ContentionResult>> runs(std::size(kContenders));
    for (int round = 0; round < options.contention_rounds; ++round) {
      for (std::size_t i = 0; i < std::size(kContenders); ++i) {
        // With three contenders the order is 0 1 2, then 1 2 0, then 2 0 1.
        const std::size_t c = (i + static_cast<std::size_t>(round)) % std::size(kContenders);
        runs[c].push_back(RunProcesses(processes, kContenders[c], options.contention_seconds));
      }
    }
    for (const std::vector<ContentionResult>& rounds : runs) {
      // The first round is the starting point, so the loop adds only later ones to the totals.
      // front() needs contention_rounds to be at least 1. Calls and failures are summed, while the
      // p99 and the maximum are the worst of the rounds.
      ContentionResult merged = rounds.front();
      std::vector<double> rates;
      for (std::size_t i = 0; i < rounds.size(); ++i) {
        const ContentionResult& r = rounds[i];
        if (!r.error.empty() && merged.error.empty()) merged.error = r.error;
        rates.push_back(r.calls_per_second);
        if (i == 0) continue;
        merged.calls += r.calls;
        merged.failed += r.failed;
        merged.p99_ns = std::max(merged.p99_ns, r.p99_ns);
        merged.max_ns = std::max(merged.max_ns, r.max_ns);
      }
      std::sort(rates.begin(), rates.end());
      merged.rounds = static_cast<int>(rounds.size());
      // The middle of the sorted rates: index 1 of three. With an even number of rounds it is the
      // upper of the two middle ones.
      merged.calls_per_second = rates[rates.size() / 2];
      results.push_back(merged);
    }
  }
  return results;
}

std::vector<LongCommandResult> RunLongCommands(const BenchOptions& options) {
  constexpr int kOthers = 7;
  std::vector<LongCommandResult> results;
  for (const std::size_t units : {std::size_t{1} << 10, std::size_t{1} << 16, std::size_t{1} << 20}) {
    LongCommandResult result;
    result.units = units;
    std::vector<std::string> roles = {"long-" + std::to_string(units)};
    for (int i = 0; i < kOthers; ++i) roles.push_back(RoleOf(i, kOthers));
    const Run run = RunWorkers(roles, options.contention_seconds);
    result.error = run.error;
    if (run.reports.size() == roles.size() && run.reports[0].latencies.count() > 0) {
      const WorkerReport& mine = run.reports[0];
      // A mean that includes the worker loop's own bookkeeping: 2000 calls in 1 s are 500,000 ns
      // each, or about 488 ns per unit at 1024 units.
      result.ns_per_call =
          mine.seconds * 1e9 / static_cast<double>(mine.latencies.count());
      result.ns_per_unit = result.ns_per_call / static_cast<double>(units);
      result.failed = mine.failed;
      LatencyHistogram others;
      for (int i = 1; i <= kOthers; ++i) {
        result.others_failed += run.reports[i].failed;
        others.Merge(run.reports[i].latencies);
      }
      result.others_p99_ns = others.Quantile(0.99);
    } else if (result.error.empty()) {
      result.error = "the long command's worker gave no figures";
    }
    results.push_back(result);
  }
  return results;
}

int RunContentionWorker(const std::string& role, double seconds) {
  WorkerCalls calls(role);
  const std::string& kind = calls.kind();
  if (kind != "reader" && kind != "writer" && kind != "mixed" && role.rfind("long-", 0) != 0) {
    std::cerr << "unknown worker role '" << role << "'\n";
    return 2;
  }
  const int ready = InitShareMem() == 1 && calls.ready() ? 1 : 0;
  // std::endl flushes; without it the line could stay in this process's buffer while parent and
  // worker wait for each other.
  std::cout << "ready " << ready << std::endl;
  std::string go;
  std::getline(std::cin, go);
  // "stop" and a closed input both end here: with 0 if this worker was ready, with 1 if its own
  // start-up failed.
  if (ready != 1 || go != "go") {
    ExitShareMem();
    return ready == 1 ? 0 : 1;
  }

  LatencyHistogram latencies;
  std::uint64_t failed = 0;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  // One clock reading ends a call and starts the next, so a latency also includes recording the
  // call before it.
  Clock::time_point before = start;
  for (;;) {
    failed += !calls.Next();
    const Clock::time_point after = Clock::now();
    latencies.Record(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(after - before).count()));
    before = after;
    // The deadline is checked after the call, so at least one call is recorded and the last may
    // run past it.
    if (after >= end) break;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(before - start);
  ExitShareMem();
  std::cout << "done " << latencies.count() << ' ' << failed << ' ' << elapsed.count()
            << ' ' << latencies.Serialize() << std::endl;
  return 0;
}

}  // namespace VuVezodEduVer::bench
