#include "report_table.h"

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
  char line[256];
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
              ? Format("Calls in one process (median of %d runs of at least %.2f s each)\n",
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
      {"GetConfig gb18030 / floor", names::kGetConfigGb18030, names::kFloorGb18030},
      {"UserState 1023 B / floor", names::kUserState, names::kFloorUserState},
      {"GetConfig ascii / Boost peer read", names::kGetConfigAscii, names::kPeerRead},
      {"SetConfig / Boost peer publish", names::kSetConfig, names::kPeerPublish},
      {"floor ascii / Boost peer read", names::kFloorAscii, names::kPeerRead},
  };
  out << "\nRatios of time per call\n";
  for (const Row& row : kRows) {
    const std::optional<double> r = Ratio(calls, row.numerator, row.denominator);
    out << (r ? Format("  %-34s %9.2fx\n", row.label, *r)
              : Format("  %-34s %10s\n", row.label, "n/a"));
  }
}

void PrintContention(const BenchOptions& options,
                     const std::vector<ContentionResult>& results, std::ostream& out) {
  out << Format("\nContention: processes on the named objects for %.1f s each\n"
                "  (readers: GetDataByCmd GetConfig; writers: SetConfig; timed out: a\n"
                "  command that returned 3 or a setter that returned 0)\n",
                options.contention_seconds);
  out << Format("  %-9s %-13s %12s %10s %10s %11s\n", "processes", "roles", "calls/s",
                "p99 ns", "max ns", "timed out");
  for (const ContentionResult& r : results) {
    const std::string roles = r.processes == 1 ? std::string("alternating")
                                               : Format("%dr + %dw", r.readers, r.writers);
    if (!r.error.empty()) {
      out << Format("  %-9d %-13s failed: %s\n", r.processes, roles.c_str(), r.error.c_str());
      continue;
    }
    out << Format("  %-9d %-13s %12.0f %10llu %10llu %11llu\n", r.processes, roles.c_str(),
                  r.calls_per_second, static_cast<unsigned long long>(r.p99_ns),
                  static_cast<unsigned long long>(r.max_ns),
                  static_cast<unsigned long long>(r.failed));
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

void PrintGoals(const RunFigures& f, std::ostream& out) {
  out << "\nGoals\n";
  const std::optional<double> floor = Ratio(f.calls, names::kGetConfigAscii, names::kFloorAscii);
  out << (floor ? Format("  %-46s %6.2fx  (<= 2.00x)  %s\n", "GetConfig ascii within 2x of the floor",
                         *floor, Verdict(*floor <= 2.0))
                : Format("  %-46s    n/a\n", "GetConfig ascii within 2x of the floor"));

  const char* peer_label = "GetConfig ascii no slower than the Boost peer";
  const std::optional<double> peer = Ratio(f.calls, names::kGetConfigAscii, names::kPeerRead);
  if (!f.peer_built) {
    out << Format("  %-46s skipped: Boost headers absent (apt-get install libboost-dev)\n",
                  peer_label);
  } else {
    out << (peer ? Format("  %-46s %6.2fx  (<= 1.00x)  %s\n", peer_label, *peer,
                          Verdict(*peer <= 1.0))
                 : Format("  %-46s    n/a\n", peer_label));
  }

  const MemoryGrowth& g = f.growth;
  const long rss = g.rss_last_kib - g.rss_first_kib;
  const bool no_growth = g.rss_first_kib > 0 && rss <= kRssNoiseKib &&
                         g.live_last == g.live_first && g.failed == 0;
  out << Format("  %-46s %+5ld KiB, %+lld blocks  (<= %ld KiB, 0 blocks)  %s\n",
                "no growth over calls", rss,
                static_cast<long long>(g.live_last - g.live_first), kRssNoiseKib,
                Verdict(no_growth));

  const char* timeout_label = "no timed-out call under 8-process contention";
  const ContentionResult* eight = nullptr;
  for (const ContentionResult& r : f.contention) {
    if (r.processes == 8) eight = &r;
  }
  if (eight == nullptr || !eight->error.empty()) {
    out << Format("  %-46s    n/a\n", timeout_label);
  } else {
    out << Format("  %-46s %6llu  (0)  %s\n", timeout_label,
                  static_cast<unsigned long long>(eight->failed), Verdict(eight->failed == 0));
  }
}

}  // namespace

void PrintReport(const BenchOptions& options, const RunFigures& figures, std::ostream& out) {
  out << "\n==== VuVezodEduVer benchmark" << (options.short_run ? " (--short)" : "")
      << " ====\n";
  PrintCalls(options, figures.calls, out);
  PrintRatios(figures.calls, out);
  PrintContention(options, figures.contention, out);
  PrintGrowth(figures.growth, out);
  PrintGoals(figures, out);
}

}  // namespace VuVezodEduVer::bench
