#include "report_table.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "benchmark_names.h"

namespace VuVezodEduVer::bench {

namespace {

// Resident memory may move by a few pages for reasons of its own; a cost
// per call would show as megabytes over millions of calls.
constexpr long kRssNoiseKib = 64;

std::string Format(const char* format, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

const CallFigure* Find(const CallFigures& calls, const char* name) {
  const auto it = calls.find(name);
  if (it == calls.end() || !it->second.error.empty()) return nullptr;
  return &it->second;
}

std::optional<double> Ratio(const CallFigures& calls, const char* a, const char* b) {
  const CallFigure* x = Find(calls, a);
  const CallFigure* y = Find(calls, b);
  if (x == nullptr || y == nullptr || y->ns_per_call <= 0) return std::nullopt;
  return x->ns_per_call / y->ns_per_call;
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

void PrintCalls(const BenchOptions& options, const CallFigures& calls, std::ostream& out) {
  out << (options.repetitions > 1
              ? Format("Calls in one process (median of %d interleaved runs of at least %.2f s each)\n",
                       options.repetitions, options.min_seconds_per_run)
              : Format("Calls in one process (one run of at least %.2f s each)\n",
                       options.min_seconds_per_run));
  out << Format("  %-34s %10s %12s\n", "call", "ns/call", "allocs/call");
  for (const auto& [name, figure] : calls) {
    if (!figure.error.empty()) {
      out << Format("  %-34s failed: %s\n", name.c_str(), figure.error.c_str());
    } else {
      out << Format("  %-34s %10.1f %12.2f\n", name.c_str(), figure.ns_per_call,
                    figure.allocations_per_call);
    }
  }
}

void PrintRatios(const CallFigures& calls, std::ostream& out) {
  struct Row {
    const char* label;
    const char* numerator;
    const char* denominator;
  };
  static const Row kRows[] = {
      {"GetVer / floor", names::kGetVer, names::kFloorGetVer},
      {"GetConfig ascii / floor", names::kGetConfigAscii, names::kFloorAscii},
      {"GetConfig ascii / timed floor", names::kGetConfigAscii, names::kTimedFloorAscii},
      {"timed floor / floor", names::kTimedFloorAscii, names::kFloorAscii},
      {"GetConfig gb18030 / floor", names::kGetConfigGb18030, names::kFloorGb18030},
      {"UserState 1023 B / floor", names::kUserState, names::kFloorUserState},
      {"C GetConfig / C++ GetConfig", names::kCGetConfigAscii, names::kGetConfigAscii},
      {"UTF-8 GetConfig / C++ GetConfig", names::kUtf8GetConfigAscii, names::kGetConfigAscii},
      {"GetConfig ascii / Boost peer read", names::kGetConfigAscii, names::kPeerRead},
      {"floor ascii / Boost peer read", names::kFloorAscii, names::kPeerRead},
      {"SetVer / floor write", names::kSetVer, names::kFloorSetVer},
      {"SetVer / floor write + journal", names::kSetVer, names::kFloorSetVerJournal},
      {"floor write + journal / floor write", names::kFloorSetVerJournal, names::kFloorSetVer},
      {"SetUserState 1023 B / floor write", names::kSetUserState, names::kFloorSetUserState},
      {"SetOpenChargeSong / floor write", names::kSetOpenChargeSong,
       names::kFloorSetOpenChargeSong},
      {"SetConfig / floor write", names::kSetConfig, names::kFloorSetConfig},
      {"SetConfig literals / SetConfig", names::kSetConfigLiterals, names::kSetConfig},
      {"SetConfig / Boost peer publish", names::kSetConfig, names::kPeerPublish},
  };
  out << "\nRatios of time per call\n";
  for (const Row& row : kRows) {
    const std::optional<double> r = Ratio(calls, row.numerator, row.denominator);
    out << (r ? Format("  %-34s %9.2fx\n", row.label, *r)
              : Format("  %-34s %10s\n", row.label, "n/a"));
  }
}

const ContentionResult* FindRun(const std::vector<ContentionResult>& results, bool floor,
                                int processes) {
  for (const ContentionResult& r : results) {
    if (r.floor == floor && r.processes == processes && r.error.empty()) return &r;
  }
  return nullptr;
}

void PrintContention(const BenchOptions& options,
                     const std::vector<ContentionResult>& results, std::ostream& out) {
  out << Format("\nContention: processes on the named objects for %.1f s each\n"
                "  (readers: GetDataByCmd GetConfig; writers: SetConfig; the floor: the same\n"
                "  reads and writes done directly; timed out: a command that returned 3, a\n"
                "  setter that returned 0, a floor call that did not get the lock)\n",
                options.contention_seconds);
  out << Format("  %-9s %-13s %-8s %12s %10s %10s %11s\n", "processes", "roles", "", "calls/s",
                "p99 ns", "max ns", "timed out");
  for (const ContentionResult& r : results) {
    const std::string roles = r.processes == 1 ? std::string("alternating")
                                               : Format("%dr + %dw", r.readers, r.writers);
    const char* who = r.floor ? "floor" : "library";
    if (!r.error.empty()) {
      out << Format("  %-9d %-13s %-8s failed: %s\n", r.processes, roles.c_str(), who,
                    r.error.c_str());
      continue;
    }
    out << Format("  %-9d %-13s %-8s %12.0f %10llu %10llu %11llu\n", r.processes,
                  roles.c_str(), who, r.calls_per_second,
                  static_cast<unsigned long long>(r.p99_ns),
                  static_cast<unsigned long long>(r.max_ns),
                  static_cast<unsigned long long>(r.failed));
  }
}

void PrintLongCommands(const std::vector<LongCommandResult>& results, std::ostream& out) {
  out << "\nLong commands: one process sends GetConfig with distinct parameter names in a\n"
         "  loop while 7 others run the mix (4r + 3w)\n";
  out << Format("  %-10s %14s %12s %10s %15s %13s\n", "code units", "ns/command", "ns/unit",
                "timed out", "others timed out", "others p99 ns");
  for (const LongCommandResult& r : results) {
    if (!r.error.empty()) {
      out << Format("  %-10zu failed: %s\n", r.units, r.error.c_str());
      continue;
    }
    out << Format("  %-10zu %14.0f %12.3f %10llu %15llu %13llu\n", r.units, r.ns_per_call,
                  r.ns_per_unit, static_cast<unsigned long long>(r.failed),
                  static_cast<unsigned long long>(r.others_failed),
                  static_cast<unsigned long long>(r.others_p99_ns));
  }
}

void PrintGrowth(const MemoryGrowth& g, std::ostream& out) {
  out << Format("\nMemory over %llu calls of GetDataByCmd GetConfig ascii\n",
                static_cast<unsigned long long>(g.calls));
  out << Format("  %-34s %10ld KiB -> %ld KiB (%+ld KiB)\n", "VmRSS after first call -> last",
                g.rss_first_kib, g.rss_last_kib, g.rss_last_kib - g.rss_first_kib);
  out << Format("  %-34s %10lld -> %lld (%+lld)\n", "live heap blocks", 
                static_cast<long long>(g.live_first), static_cast<long long>(g.live_last),
                static_cast<long long>(g.live_last - g.live_first));
  out << Format("  %-34s %10llu\n", "calls not answered", 
                static_cast<unsigned long long>(g.failed));
}

// One line of the goals: the figure, the bound and the verdict.
void Goal(std::ostream& out, const char* label, std::optional<double> figure, const char* bound,
          bool met) {
  if (!figure) {
    out << Format("  %-48s %9s  (%s)  NOT MET: no figure\n", label, "n/a", bound);
    return;
  }
  out << Format("  %-48s %8.2fx  (%s)  %s\n", label, *figure, bound, Verdict(met));
}

void RatioGoal(std::ostream& out, const CallFigures& calls, const char* label, const char* a,
               const char* b, double bound) {
  const std::optional<double> r = Ratio(calls, a, b);
  Goal(out, label, r, Format("<= %.2fx", bound).c_str(), r && *r <= bound);
}

void PrintGoals(const RunFigures& f, std::ostream& out) {
  out << "\nGoals (the floor takes the lock try-first; the timed floor reads the clock first)\n";
  RatioGoal(out, f.calls, "GetConfig ascii / floor", names::kGetConfigAscii, names::kFloorAscii,
            1.3);
  RatioGoal(out, f.calls, "GetConfig ascii / timed floor", names::kGetConfigAscii,
            names::kTimedFloorAscii, 1.0);
  RatioGoal(out, f.calls, "GetVer / floor", names::kGetVer, names::kFloorGetVer, 1.2);
  RatioGoal(out, f.calls, "SetVer (journal in) / floor write", names::kSetVer,
            names::kFloorSetVer, 1.2);
  RatioGoal(out, f.calls, "SetUserState (journal in) / floor write", names::kSetUserState,
            names::kFloorSetUserState, 1.2);
  RatioGoal(out, f.calls, "SetOpenChargeSong (journal in) / floor write",
            names::kSetOpenChargeSong, names::kFloorSetOpenChargeSong, 1.2);
  RatioGoal(out, f.calls, "SetConfig (journal in) / floor write", names::kSetConfig,
            names::kFloorSetConfig, 1.2);
  RatioGoal(out, f.calls, "C GetConfig / C++ GetConfig", names::kCGetConfigAscii,
            names::kGetConfigAscii, 1.05);
  RatioGoal(out, f.calls, "UTF-8 GetConfig / C++ GetConfig", names::kUtf8GetConfigAscii,
            names::kGetConfigAscii, 1.05);

  const ContentionResult* library8 = FindRun(f.contention, false, 8);
  const ContentionResult* floor8 = FindRun(f.contention, true, 8);
  const std::optional<double> share =
      library8 && floor8 && floor8->calls_per_second > 0
          ? std::optional<double>(library8->calls_per_second / floor8->calls_per_second)
          : std::nullopt;
  Goal(out, "8 processes: library calls/s / floor's", share, ">= 0.90x", share && *share >= 0.9);
  if (library8 == nullptr) {
    out << Format("  %-48s %9s\n", "8 processes: timed-out calls", "n/a");
  } else {
    out << Format("  %-48s %9llu  (0)  %s\n", "8 processes: timed-out calls",
                  static_cast<unsigned long long>(library8->failed),
                  Verdict(library8->failed == 0));
  }

  // Linear: the time per code unit does not grow with the length (a
  // quadratic parse would grow it 64x and 16x from one size to the next;
  // the shortest carries the call's fixed costs, so it may be higher).
  double growth = 0;
  std::uint64_t failed = 0;
  bool complete = f.long_commands.size() > 1;
  for (std::size_t i = 0; i < f.long_commands.size(); ++i) {
    const LongCommandResult& r = f.long_commands[i];
    if (!r.error.empty() || r.ns_per_unit <= 0) complete = false;
    failed += r.failed + r.others_failed;
    if (i > 0 && complete) {
      growth = std::max(growth, r.ns_per_unit / f.long_commands[i - 1].ns_per_unit);
    }
  }
  const std::optional<double> spread = complete ? std::optional<double>(growth) : std::nullopt;
  Goal(out, "long commands: ns/unit, most growth per size", spread, "<= 1.50x",
       spread && *spread <= 1.5);
  if (!complete) {
    out << Format("  %-48s %9s\n", "long commands: timed-out calls, all processes", "n/a");
  } else {
    out << Format("  %-48s %9llu  (0)  %s\n", "long commands: timed-out calls, all processes",
                  static_cast<unsigned long long>(failed), Verdict(failed == 0));
  }

  double most_allocations = 0;
  for (const auto& [name, figure] : f.calls) {
    if (name.rfind("floor/", 0) != 0 && name.rfind("peer/", 0) != 0) {
      most_allocations = std::max(most_allocations, figure.allocations_per_call);
    }
  }
  out << Format("  %-48s %9.2f  (0)  %s\n", "allocations per library call, most",
                most_allocations, Verdict(most_allocations == 0));

  const MemoryGrowth& g = f.growth;
  const long rss = g.rss_last_kib - g.rss_first_kib;
  const bool no_growth = g.rss_first_kib > 0 && rss <= kRssNoiseKib &&
                         g.live_last == g.live_first && g.failed == 0;
  out << Format("  %-48s %+5ld KiB, %+lld blocks  (<= %ld KiB, 0 blocks)  %s\n",
                "no growth over calls", rss,
                static_cast<long long>(g.live_last - g.live_first), kRssNoiseKib,
                Verdict(no_growth));
}

}  // namespace

void PrintReport(const BenchOptions& options, const RunFigures& figures, std::ostream& out) {
  out << "\n==== VuVezodEduVer benchmark" << (options.short_run ? " (--short)" : "")
      << " ====\n";
  PrintCalls(options, figures.calls, out);
  PrintRatios(figures.calls, out);
  PrintContention(options, figures.contention, out);
  PrintLongCommands(figures.long_commands, out);
  PrintGrowth(figures.growth, out);
  PrintGoals(figures, out);
}

}  // namespace VuVezodEduVer::bench
