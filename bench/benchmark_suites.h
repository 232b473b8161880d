// The three families of call benchmarks, each registered with Google
// Benchmark under the names of benchmark_names.h:
//   library: the shipped library's calls through its public API, C++ and C
//            (needs InitShareMem to have succeeded);
//   floor:   the same lock, copy and decoding with none of the library's
//            code: objects of its own (floor_segment.h), reads and writes,
//            the lock taken timed or try-first;
//   peer:    the same publish and read written the way an application would
//            without the library, with Boost.Interprocess (objects of the
//            benchmark's own names); built only when Boost is there.
#ifndef VUVEZODEDUVER_BENCH_BENCHMARK_SUITES_H_
#define VUVEZODEDUVER_BENCH_BENCHMARK_SUITES_H_

#include "bench_options.h"

namespace VuVezodEduVer::bench {

void RegisterLibraryBenchmarks(const BenchOptions& options);
// The floor's reads and each setter's store of its field.
void RegisterFloorBenchmarks(const BenchOptions& options);
void RegisterPeerBenchmarks(const BenchOptions& options);

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_BENCHMARK_SUITES_H_
