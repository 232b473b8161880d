// The benchmark program. With no arguments of its own it measures the
// library's calls, the floor and the Boost peer under Google Benchmark,
// then memory growth and several-process contention, and closes with a
// table of figures, ratios and goals, and the attaching storms. "--short"
// makes it a run of a few seconds; "--storm" runs the storms alone;
// "--calls" the calls in one process alone (with --benchmark_filter=REGEX,
// some of them), and "--contention" the contending processes alone, for
// measuring one change.
// "--worker=ROLE --seconds=S" is the contention or storm worker that the
// program starts itself. Other arguments go to Google Benchmark.
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "VuVezodEduVer.h"
#include "bench_options.h"
#include "bench_values.h"
#include "benchmark_suites.h"
#include "contention.h"
#include "figure_collector.h"
#include "live_segment.h"
#include "memory_growth.h"
#include "report_table.h"
#include "startup.h"
#include "storm.h"

namespace vb = VuVezodEduVer::bench;

namespace {

struct Arguments {
  bool short_run = false;
  bool storm_only = false;
  bool calls_only = false;
  bool contention_only = false;
  std::string worker_role;  // empty: the benchmark itself
  double worker_seconds = 0;
  std::vector<char*> rest;  // for Google Benchmark, program name first
};

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Repetitions of the call benchmarks are interleaved in random order, so that
// a change of the machine's load while they run falls on the library, the
// floor and the peer alike rather than on whichever ran then.
char kInterleave[] = "--benchmark_enable_random_interleaving=true";

Arguments Parse(int argc, char** argv) {
  Arguments args;
  args.rest.push_back(argv[0]);
  args.rest.push_back(kInterleave);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--short") {
      args.short_run = true;
    } else if (a == "--storm") {
      args.storm_only = true;
    } else if (a == "--calls") {
      args.calls_only = true;
    } else if (a == "--contention") {
      args.contention_only = true;
    } else if (StartsWith(a, "--worker=")) {
      args.worker_role = a.substr(9);
    } else if (StartsWith(a, "--seconds=")) {
      args.worker_seconds = std::stod(a.substr(10));
    } else {
      args.rest.push_back(argv[i]);
    }
  }
  return args;
}

vb::RunFigures RunAll(const vb::BenchOptions& options, bool calls_only) {
  vb::RunFigures figures;
  // First, so that its first call is the process's first.
  if (!calls_only) figures.growth = vb::MeasureMemoryGrowth(options.growth_calls);

  vb::RegisterLibraryBenchmarks(options);
  vb::RegisterFloorBenchmarks(options);
#if VVE_BENCH_WITH_BOOST
  vb::RegisterPeerBenchmarks(options);
  figures.peer_built = true;
#else
  std::cout << "Boost.Interprocess headers were absent at build time: no peer "
               "benchmarks (apt-get install libboost-dev and rebuild).\n";
#endif
  vb::FigureCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  figures.calls = collector.figures();
  figures.ran_processes = !calls_only;
  if (calls_only) return figures;

  std::cout << "\nRunning the contention runs...\n" << std::flush;
  figures.contention = vb::RunContention(options);
  std::cout << "Running the long commands...\n" << std::flush;
  figures.long_commands = vb::RunLongCommands(options);
  std::cout << "Running the start-up processes...\n" << std::flush;
  figures.startup = vb::RunStartup(options);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args = Parse(argc, argv);
  if (args.worker_role == "storm") return vb::RunStormWorker();
  if (!args.worker_role.empty()) {
    return vb::RunContentionWorker(args.worker_role, args.worker_seconds);
  }
  // Before the library is initialised: a flag such as --help ends the
  // program here.
  int count = static_cast<int>(args.rest.size());
  benchmark::Initialize(&count, args.rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.rest.data())) return 2;

  const vb::BenchOptions options = vb::OptionsFor(args.short_run);
  if (vb::AnotherProcessHoldsTheSegment("vve_bench")) return 1;
  if (VuVezodEduVer::InitShareMem() != 1 ||
      VuVezodEduVer::SetConfig(vb::kDnsSection, vb::kDnsKey, vb::kAsciiDns) != 1) {
    std::cerr << "InitShareMem or the first SetConfig failed; is another process "
                 "holding the named objects in a bad state?\n";
    VuVezodEduVer::ExitShareMem();
    return 1;
  }
  if (args.contention_only) {
    vb::PrintContentionReport(options, vb::RunContention(options), std::cout);
  } else if (!args.storm_only) {
    const vb::RunFigures figures = RunAll(options, args.calls_only);
    vb::PrintReport(options, figures, std::cout);
  }
  if (args.calls_only || args.contention_only) {
    VuVezodEduVer::ExitShareMem();
    return 0;
  }
  std::cout << "\nRunning the attaching storms...\n" << std::flush;
  vb::PrintStorms(vb::RunStorms(options), std::cout);
  VuVezodEduVer::ExitShareMem();
  return 0;
}
