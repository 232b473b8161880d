/*
 * Turns the collected figures into the text report: tables of measurements first, then goals with
 * a verdict, then checks of the benchmark itself. Call figures are looked up by name through Find
 * and Ratio, and process results through FindRun and FindStartup; these yield nothing for a
 * missing or failed measurement, and the printers show that as n/a or a missed goal. The functions
 * share no mutable state: each reads its figures and writes to the stream it is given, so the
 * order of calls in PrintReport is the order on the page.
 */
#include "report_table.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "benchmark_names.h"
#include "contention.h"

namespace VuVezodEduVer::bench {

namespace {

// Resident memory may move by a few pages for reasons of its own; a cost
// per call would show as megabytes over millions of calls.
constexpr long kRssNoiseKib = 64;

// Formats as printf does, into a buffer of 512 bytes; anything past 511 characters is cut, so
// headings have to stay within that. The values go through C varargs, which is why callers pass
// c_str() and cast 64-bit counts to match %llu.
std::string Format(const char* format, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// Treats a failed call like one that was not run: null for both, so callers have a single case to
// handle. The pointer refers into calls and is valid as long as that map's entry.
const CallFigure* Find(const CallFigures& calls, const char* name) {
  const auto it = calls.find(name);
  if (it == calls.end() || !it->second.error.empty()) return nullptr;
  return &it->second;
}

// Time of a divided by time of b, so 105 ns against 100 ns gives 1.05. Empty when either has no
// usable figure or the divisor is not positive.
std::optional<double> Ratio(const CallFigures& calls, const char* a, const char* b) {
  const CallFigure* x = Find(calls, a);
  const CallFigure* y = Find(calls, b);
  if (x == nullptr || y == nullptr || y->ns_per_call <= 0) return std::nullopt;
  return x->ns_per_call / y->ns_per_call;
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

void PrintCalls(const BenchOptions& options, const CallFigures& calls, std::ostream& out) {
  // With one repetition there is no median to speak of, so the heading changes with the number of
  // runs.
  out << (options.repetitions > 1
              ? Format("Calls in one process (median of %d interleaved runs of at least %.2f s each)\n",
                       options.repetitions, options.min_seconds_per_run)
              : Format("Calls in one process (one run of at least %.2f s each)\n",
                       options.min_seconds_per_run));
  out << Format("  %-34s %10s %12s\n", "call", "ns/call", "allocs/call");
  for (const auto& [name, figure] : calls) {
    // A failed call keeps its row and shows the error where its numbers would stand.
    if (!figure.error.empty()) {
      out << Format("  %-34s failed: %s\n", name.c_str(), figure.error.c_str());
    } else {
      out << Format("  %-34s %10.1f %12.2f\n", name.c_str(), figure.ns_per_call,
                    figure.allocations_per_call);
    }
  }
}

// A library call, and the call or floor that it is set against.
struct Pair {
  const char* label;
  // Both names are keys of CallFigures and must match the registered benchmark names; otherwise
  // the row has no figure. The goals put the library call here, while kFloorChecks puts the floor
  // here, so a high ratio there speaks against the floor.
  const char* numerator;
  const char* denominator;
  double bound;  // the goal; 0 for a figure shown without one
};

// The goals of the calls in one process. Each setter is set against the
// floor with the journal, since the library's setters keep one.
const Pair kCallGoals[] = {
    {"GetConfig ascii / floor", names::kGetConfigAscii, names::kFloorAscii, 1.05},
    {"GetVer / floor", names::kGetVer, names::kFloorGetVer, 1.15},
    {"UserState 1023 B / floor", names::kUserState, names::kFloorUserState, 1.15},
    {"SetVer / floor + journal", names::kSetVer, names::kFloorSetVerJournal, 1.15},
    {"SetConfig / floor + journal", names::kSetConfig, names::kFloorSetConfigJournal, 1.15},
    {"SetUserState 1023 B / floor + journal", names::kSetUserState,
     names::kFloorSetUserStateJournal, 1.15},
    {"SetOpenChargeSong / floor + journal", names::kSetOpenChargeSong,
     names::kFloorSetOpenChargeSongJournal, 1.2},
    {"GetConfig gb18030 / iconv floor", names::kGetConfigGb18030, names::kIconvFloorGb18030,
     0.75},
    {"C GetVer / C++", names::kCGetVer, names::kGetVer, 1.05},
    {"C GetConfig / C++", names::kCGetConfigAscii, names::kGetConfigAscii, 1.05},
    {"C UserState / C++", names::kCUserState, names::kUserState, 1.05},
    {"UTF-8 GetConfig / C++", names::kUtf8GetConfigAscii, names::kGetConfigAscii, 1.05},
    {"C SetVer / C++", names::kCSetVer, names::kSetVer, 1.05},
    {"C SetUserState / C++", names::kCSetUserState, names::kSetUserState, 1.05},
    {"C SetOpenChargeSong / C++", names::kCSetOpenChargeSong, names::kSetOpenChargeSong, 1.05},
    {"C SetConfig / C++", names::kCSetConfig, names::kSetConfig, 1.05},
    {"UTF-8 SetVer ascii / byte setter", names::kUtf8SetVerAscii, names::kCSetVer, 1.3},
    {"UTF-8 SetUserState ascii / byte setter", names::kUtf8SetUserStateAscii,
     names::kCSetUserState, 1.3},
    {"UTF-8 SetConfig ascii / byte setter", names::kUtf8SetConfigAscii, names::kCSetConfig, 1.3},
    {"UTF-8 SetVer chinese / byte setter", names::kUtf8SetVerChinese, names::kCSetVerChinese,
     3.0},
    {"UTF-8 SetUserState chinese / byte setter", names::kUtf8SetUserStateChinese,
     names::kCSetUserStateChinese, 3.0},
    {"UTF-8 SetConfig chinese / byte setter", names::kUtf8SetConfigChinese,
     names::kCSetConfigChinese, 3.0},
};

// Figures shown for what they tell, without a goal.
const Pair kOtherRatios[] = {
    {"GetConfig ascii / timed floor", names::kGetConfigAscii, names::kTimedFloorAscii, 0},
    {"timed floor / floor", names::kTimedFloorAscii, names::kFloorAscii, 0},
    {"floor / floor's read alone", names::kFloorAscii, names::kFloorReadAscii, 0},
    {"SetVer / floor write", names::kSetVer, names::kFloorSetVer, 0},
    {"floor write + journal / floor write", names::kFloorSetVerJournal, names::kFloorSetVer, 0},
    {"SetConfig literals / SetConfig", names::kSetConfigLiterals, names::kSetConfig, 0},
    {"GetConfig ascii / Boost peer read", names::kGetConfigAscii, names::kPeerRead, 0},
    {"SetConfig / Boost peer publish", names::kSetConfig, names::kPeerPublish, 0},
};

// Each try-first floor and the library call of the same work: a floor
// slower than the call by more than the spread of the medians flatters the
// library, and is a defect of the benchmark. (The timed floor and the iconv
// floor are references, not floors.)
const Pair kFloorChecks[] = {
    {"floor/GetConfig", names::kFloorAscii, names::kGetConfigAscii, 0},
    {"floor/GetVer", names::kFloorGetVer, names::kGetVer, 0},
    {"floor/UserState", names::kFloorUserState, names::kUserState, 0},
    {"floor/read", names::kFloorReadAscii, names::kGetConfigAscii, 0},
    {"floor/SetVer", names::kFloorSetVer, names::kSetVer, 0},
    {"floor/SetVer+journal", names::kFloorSetVerJournal, names::kSetVer, 0},
    {"floor/SetConfig+journal", names::kFloorSetConfigJournal, names::kSetConfig, 0},
    {"floor/SetUserState+journal", names::kFloorSetUserStateJournal, names::kSetUserState, 0},
    {"floor/SetOpenChargeSong+journal", names::kFloorSetOpenChargeSongJournal,
     names::kSetOpenChargeSong, 0},
};
// How much slower than the library a floor may come out before it is
// called a defect: the spread of medians of interleaved runs here.
constexpr double kFloorMargin = 1.03;

void PrintRatios(const CallFigures& calls, std::ostream& out) {
  out << "\nRatios of time per call (the goals are listed below)\n";
  for (const Pair& row : kOtherRatios) {
    const std::optional<double> r = Ratio(calls, row.numerator, row.denominator);
    // The number with its x takes ten columns, as wide as the n/a field, which keeps the rows
    // aligned.
    out << (r ? Format("  %-40s %9.2fx\n", row.label, *r)
              : Format("  %-40s %10s\n", row.label, "n/a"));
  }
}

// Each library call, its floor, and the floor inside a guard of two
// sequentially consistent read-modify-writes: what the call costs beside
// what such a guard would cost it.
struct GuardRow {
  const char* label;
  const char* call;
  // Serves twice: as the key of the plain floor, and as the input from which RmwGuarded makes the
  // key of the guarded one.
  const char* floor;
};

// Setters are paired with the floors that keep the journal, the same pairing as in kCallGoals.
const GuardRow kGuardRows[] = {
    {"GetConfig ascii", names::kGetConfigAscii, names::kFloorAscii},
    {"GetVer", names::kGetVer, names::kFloorGetVer},
    {"UserState 1023 B", names::kUserState, names::kFloorUserState},
    {"SetVer", names::kSetVer, names::kFloorSetVerJournal},
    {"SetConfig", names::kSetConfig, names::kFloorSetConfigJournal},
    {"SetUserState 1023 B", names::kSetUserState, names::kFloorSetUserStateJournal},
    {"SetOpenChargeSong", names::kSetOpenChargeSong, names::kFloorSetOpenChargeSongJournal},
};

// With 110 ns for the library, 100 ns for the floor and 125 ns for the guarded floor, the row
// shows an rmw cost of 25 ns, 1.10x the floor and 0.88x the guarded floor. A last column below 1
// means that the call costs less than its floor would with such a guard.
void PrintGuardCost(const CallFigures& calls, std::ostream& out) {
  out << "\nThe in-process guard: each call beside its floor, and beside the floor inside a\n"
         "guard of two sequentially consistent read-modify-writes (floor+rmw-guard/)\n";
  out << Format("  %-20s %9s %9s %12s %10s %9s %13s\n", "call", "library", "floor",
                "floor+rmw", "rmw cost", "/ floor", "/ floor+rmw");
  for (const GuardRow& row : kGuardRows) {
    const std::string guarded = names::RmwGuarded(row.floor);
    const CallFigure* call = Find(calls, row.call);
    const CallFigure* floor = Find(calls, row.floor);
    const CallFigure* floor_rmw = Find(calls, guarded.c_str());
    // The row needs all three figures, and both floors are divisors. If one is missing, the whole
    // row becomes n/a rather than half filled.
    if (call == nullptr || floor == nullptr || floor_rmw == nullptr || floor->ns_per_call <= 0 ||
        floor_rmw->ns_per_call <= 0) {
      out << Format("  %-20s %9s\n", row.label, "n/a");
      continue;
    }
    out << Format("  %-20s %8.1fns %8.1fns %11.1fns %9.1fns %8.2fx %12.2fx\n", row.label,
                  call->ns_per_call, floor->ns_per_call, floor_rmw->ns_per_call,
                  floor_rmw->ns_per_call - floor->ns_per_call,
                  call->ns_per_call / floor->ns_per_call,
                  call->ns_per_call / floor_rmw->ns_per_call);
  }
}

// Gives the first run without an error for this contender and process count, or null. A failed run
// therefore looks absent to the goals, though PrintContention still lists it with its error.
const ContentionResult* FindRun(const std::vector<ContentionResult>& results, Contender who,
                                int processes) {
  for (const ContentionResult& r : results) {
    if (r.who == who && r.processes == processes && r.error.empty()) return &r;
  }
  return nullptr;
}

void PrintContention(const BenchOptions& options,
                     const std::vector<ContentionResult>& results, std::ostream& out) {
  out << Format("\nContention: processes on the named objects, %d interleaved rounds of %.1f s\n"
                "  (readers: GetDataByCmd GetConfig; writers: SetConfig; the floor: the same\n"
                "  commands parsed and written by the floor, with or without the journal;\n"
                "  calls/s the median of the rounds, p99 the worst round's; timed out: a\n"
                "  command that returned 3, a setter that returned 0)\n",
                options.contention_rounds, options.contention_seconds);
  out << Format("  cores: %d online, %d usable by this process\n", OnlineCores(), UsableCores());
  out << Format("  %-9s %-11s %-14s %12s %10s %10s %11s\n", "processes", "roles", "", "calls/s",
                "p99 ns", "max ns", "timed out");
  for (const ContentionResult& r : results) {
    const std::string roles = Format("%dr + %dw", r.readers, r.writers);
    const char* who = ContenderName(r.who);
    // A failed run prints its error and skips the numbers, which would mean nothing.
    if (!r.error.empty()) {
      out << Format("  %-9d %-11s %-14s failed: %s\n", r.processes, roles.c_str(), who,
                    r.error.c_str());
      continue;
    }
    out << Format("  %-9d %-11s %-14s %12.0f %10llu %10llu %11llu\n", r.processes,
                  roles.c_str(), who, r.calls_per_second,
                  static_cast<unsigned long long>(r.p99_ns),
                  static_cast<unsigned long long>(r.max_ns),
                  static_cast<unsigned long long>(r.failed));
  }
}

// Keeps the timeouts of the process that sends the long commands apart from those of the others,
// so that a reader can see whether long commands hold up their neighbours. PrintGoals adds the two
// together.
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

// Differences are last minus first and carry a sign, so growth shows as + and shrinkage as -. The
// values are printed as measured, including the -1 that stands for an unreadable VmRSS; the
// verdict on them is left to PrintGoals.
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

// Looks a start-up result up by the text of its kind and skips failed ones. The goals and the
// checks ask for "library" and "floor", so whoever fills the results has to use exactly these
// words.
const StartupResult* FindStartup(const std::vector<StartupResult>& results, const char* kind) {
  for (const StartupResult& r : results) {
    if (r.kind == kind && r.error.empty()) return &r;
  }
  return nullptr;
}

void PrintStartup(const std::vector<StartupResult>& results, std::ostream& out) {
  out << "\nStart-up: exec to the first line of a short-lived C process (median of rounds)\n";
  for (const StartupResult& r : results) {
    if (!r.error.empty()) {
      out << Format("  %-34s failed: %s\n", r.kind.c_str(), r.error.c_str());
    } else {
      out << Format("  %-34s %10.1f us\n", r.kind.c_str(), r.us_to_answer);
    }
  }
}

// One line of the goals: the figure, the bound and the verdict.
void Goal(std::ostream& out, const char* label, std::optional<double> figure, const char* bound,
          bool met) {
  // A goal without a figure counts as not met, whatever met says, so that a failed measurement
  // cannot pass unnoticed.
  if (!figure) {
    out << Format("  %-48s %9s  (%s)  NOT MET: no figure\n", label, "n/a", bound);
    return;
  }
  out << Format("  %-48s %8.2fx  (%s)  %s\n", label, *figure, bound, Verdict(met));
}

void RatioGoal(std::ostream& out, const CallFigures& calls, const Pair& p) {
  const std::optional<double> r = Ratio(calls, p.numerator, p.denominator);
  // The bound is compared with the unrounded ratio: 1.054 prints as 1.05x and still misses a bound
  // of 1.05. Testing r first keeps an empty ratio from being dereferenced.
  Goal(out, p.label, r, Format("<= %.2fx", p.bound).c_str(), r && *r <= p.bound);
}

// The goals of 8 and 14 contending processes against the floor with the
// journal.
void PrintContentionGoals(const std::vector<ContentionResult>& results, std::ostream& out) {
  // Process counts that have a goal on throughput; the benchmark must have run both contenders at
  // each of them, or the line says that there is no figure.
  for (const int processes : {8, 14}) {
    const ContentionResult* library = FindRun(results, Contender::kLibrary, processes);
    const ContentionResult* floor = FindRun(results, Contender::kFloorJournal, processes);
    // This figure is calls per second, where more is better, so the test is a lower bound, unlike
    // the time ratios. 920,000 calls/s against the floor's 1,000,000 gives 0.92, which meets 0.90.
    const std::optional<double> share =
        library && floor && floor->calls_per_second > 0
            ? std::optional<double>(library->calls_per_second / floor->calls_per_second)
            : std::nullopt;
    Goal(out, Format("%d processes: calls/s / floor + journal's", processes).c_str(), share,
         ">= 0.90x", share && *share >= 0.9);
  }
}

// Goals on single calls come first, then those that need the process runs, then allocations and
// memory growth. A run without processes leaves out the goals it has no figures for, whereas a
// full run reports them as not met.
void PrintGoals(const RunFigures& f, std::ostream& out) {
  out << "\nGoals (the floors take the lock try-first and parse the command; each setter's\n"
         "  floor keeps the journal; the C and UTF-8 calls against their C++ or byte calls)\n";
  for (const Pair& p : kCallGoals) {
    // A run of some calls alone shows the goals of those it measured.
    if (!f.ran_processes && !Ratio(f.calls, p.numerator, p.denominator)) continue;
    RatioGoal(out, f.calls, p);
  }

  if (f.ran_processes) {
    PrintContentionGoals(f.contention, out);
    std::uint64_t timed_out = 0;
    bool complete = true;
    // Sums the library's timeouts over all four process counts; the floors' timeouts do not enter.
    // One absent or failed run withholds the sum, since a zero from the remaining runs would look
    // like success.
    for (const int processes : {2, 4, 8, 14}) {
      const ContentionResult* library = FindRun(f.contention, Contender::kLibrary, processes);
      if (library == nullptr) complete = false;
      else timed_out += library->failed;
    }
    if (!complete) {
      out << Format("  %-48s %9s  (0)  NOT MET: no figure\n", "contention: timed-out calls",
                    "n/a");
    } else {
      out << Format("  %-48s %9llu  (0)  %s\n", "contention: timed-out calls",
                    static_cast<unsigned long long>(timed_out), Verdict(timed_out == 0));
    }

    const StartupResult* library_start = FindStartup(f.startup, "library");
    const StartupResult* floor_start = FindStartup(f.startup, "floor");
    // The floor's time is the divisor, so it must be present and positive before the ratio is
    // formed.
    const std::optional<double> start =
        library_start && floor_start && floor_start->us_to_answer > 0
            ? std::optional<double>(library_start->us_to_answer / floor_start->us_to_answer)
            : std::nullopt;
    Goal(out, "start-up: library process / floor process", start, "<= 1.30x",
         start && *start <= 1.3);

    // Linear: the time per code unit does not grow with the length (a
    // quadratic parse would grow it 64x and 16x from one size to the next;
    // the shortest carries the call's fixed costs, so it may be higher).
    double growth = 0;
    std::uint64_t failed = 0;
    // Growth is a ratio between neighbouring sizes, so at least two results are needed.
    bool long_complete = f.long_commands.size() > 1;
    // Compares each size with the one before it, which relies on long_commands being ordered from
    // short to long. Figures of 4.0, 2.0 and 2.6 ns per unit give ratios of 0.5 and 1.3; the
    // largest, 1.3, stays under 1.5.
    for (std::size_t i = 0; i < f.long_commands.size(); ++i) {
      const LongCommandResult& r = f.long_commands[i];
      // Has to come before the division below: a result without a positive figure clears
      // long_complete for good, so the next round never divides by it.
      if (!r.error.empty() || r.ns_per_unit <= 0) long_complete = false;
      failed += r.failed + r.others_failed;
      if (i > 0 && long_complete) {
        growth = std::max(growth, r.ns_per_unit / f.long_commands[i - 1].ns_per_unit);
      }
    }
    // The largest ratio counts only if every size gave a figure; otherwise Goal gets nothing and
    // reports the goal as not met.
    const std::optional<double> spread =
        long_complete ? std::optional<double>(growth) : std::nullopt;
    Goal(out, "long commands: ns/unit, most growth per size", spread, "<= 1.50x",
         spread && *spread <= 1.5);
    // The count is withheld together with the ratio, because a sum over part of the sizes could
    // read as zero timeouts.
    if (!long_complete) {
      out << Format("  %-48s %9s\n", "long commands: timed-out calls, all processes", "n/a");
    } else {
      out << Format("  %-48s %9llu  (0)  %s\n", "long commands: timed-out calls, all processes",
                    static_cast<unsigned long long>(failed), Verdict(failed == 0));
    }
  }
  double most_allocations = 0;
  for (const auto& [name, figure] : f.calls) {
    // Leaves out the reference calls, as the goal is about the library alone. The text "floor/"
    // may stand anywhere in the name, while rfind from position 0 accepts "peer/" only as a
    // prefix.
    if (name.find("floor/") == std::string::npos && name.rfind("peer/", 0) != 0) {
      most_allocations = std::max(most_allocations, figure.allocations_per_call);
    }
  }
  // The verdict asks for exactly zero: an average of 0.001 prints as 0.00 and is still NOT MET.
  out << Format("  %-48s %9.2f  (0)  %s\n", "allocations per library call, most",
                most_allocations, Verdict(most_allocations == 0));

  // Memory growth is judged only along with the process runs, under the same condition as its
  // table in PrintReport.
  if (!f.ran_processes) return;
  const MemoryGrowth& g = f.growth;
  const long rss = g.rss_last_kib - g.rss_first_kib;
  // Resident memory may rise by up to kRssNoiseKib: 4000 to 4040 KiB passes, 4000 to 4100 does
  // not, and a fall passes. Live blocks must match exactly, in both directions. A first reading of
  // -1 fails the goal, as nothing was measured.
  const bool no_growth = g.rss_first_kib > 0 && rss <= kRssNoiseKib &&
                         g.live_last == g.live_first && g.failed == 0;
  out << Format("  %-48s %+5ld KiB, %+lld blocks  (<= %ld KiB, 0 blocks)  %s\n",
                "no growth over calls", rss,
                static_cast<long long>(g.live_last - g.live_first), kRssNoiseKib,
                Verdict(no_growth));
}

// The benchmark's own soundness: every floor at least as fast as the call of
// the same work, the floor process at least as fast as the library's.
void PrintChecks(const RunFigures& f, std::ostream& out) {
  // The percentage is derived from kFloorMargin, (1.03 - 1) * 100 = 3, so the text follows when
  // the margin changes.
  out << Format("\nChecks of the benchmark (a floor slower than the library by more than %.0f %%\n"
                "  is a defect of the benchmark)\n",
                (kFloorMargin - 1) * 100);
  for (const Pair& p : kFloorChecks) {
    // The floor is the numerator here: 1.02 means that it came out 2 % slower than the library,
    // which is within the margin, and 1.05 is reported as a defect.
    const std::optional<double> r = Ratio(f.calls, p.numerator, p.denominator);
    if (!r && !f.ran_processes) continue;  // a run of some calls alone
    // In a full run each of these calls should have a figure, so a missing one is itself reported
    // as a defect.
    if (!r) {
      out << Format("  %-40s %10s  DEFECT: no figure\n", p.label, "n/a");
    } else if (*r > kFloorMargin) {
      out << Format("  %-40s %9.2fx  DEFECT: the floor is slower than the library\n", p.label,
                    *r);
    } else {
      out << Format("  %-40s %9.2fx  sound\n", p.label, *r);
    }
  }
  const StartupResult* library_start = FindStartup(f.startup, "library");
  const StartupResult* floor_start = FindStartup(f.startup, "floor");
  // Without both results the line is left out; the start-up goal already tells that there is no
  // figure.
  if (library_start != nullptr && floor_start != nullptr) {
    // Floor over library, the inverse of the ratio in the start-up goal, so that it can be held
    // against kFloorMargin like the rows above.
    const double r = floor_start->us_to_answer / library_start->us_to_answer;
    out << Format("  %-40s %9.2fx  %s\n", "start-up floor process", r,
                  r > kFloorMargin ? "DEFECT: the floor is slower than the library" : "sound");
  }
}

}  // namespace

// The report for contention results alone: the table and the throughput goals at 8 and 14
// processes. The timeouts appear in the table but get no verdict here.
void PrintContentionReport(const BenchOptions& options,
                           const std::vector<ContentionResult>& results, std::ostream& out) {
  PrintContention(options, results, out);
  out << "\nGoals\n";
  PrintContentionGoals(results, out);
}

// Prints the whole report. Measurements precede the verdicts drawn from them, and the sections on
// processes appear only if ran_processes is set, since their figures are not filled otherwise.
void PrintReport(const BenchOptions& options, const RunFigures& figures, std::ostream& out) {
  out << "\n==== VuVezodEduVer benchmark" << (options.short_run ? " (--short)" : "")
      << " ====\n";
  PrintCalls(options, figures.calls, out);
  PrintRatios(figures.calls, out);
  PrintGuardCost(figures.calls, out);
  if (figures.ran_processes) {
    PrintContention(options, figures.contention, out);
    PrintLongCommands(figures.long_commands, out);
    PrintGrowth(figures.growth, out);
    PrintStartup(figures.startup, out);
  }
  PrintGoals(figures, out);
  PrintChecks(figures, out);
}

}  // namespace VuVezodEduVer::bench
