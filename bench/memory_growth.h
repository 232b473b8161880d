// Resident memory and live heap blocks after the first GetDataByCmd
// "GetConfig..." and after many more: no per-call cost may build up.
#ifndef VUVEZODEDUVER_BENCH_MEMORY_GROWTH_H_
#define VUVEZODEDUVER_BENCH_MEMORY_GROWTH_H_

#include <cstdint>

namespace VuVezodEduVer::bench {

struct MemoryGrowth {
  std::uint64_t calls = 0;  // after the first one
  long rss_first_kib = 0;   // VmRSS after the first call
  long rss_last_kib = 0;    // VmRSS after all calls
  std::int64_t live_first = 0;  // heap blocks not yet freed, likewise
  std::int64_t live_last = 0;
  std::uint64_t failed = 0;     // calls that did not answer
};

// Needs an initialised library; the first call it makes should be the
// process's first GetDataByCmd.
MemoryGrowth MeasureMemoryGrowth(std::uint64_t calls);

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_MEMORY_GROWTH_H_
