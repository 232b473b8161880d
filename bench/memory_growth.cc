/*
 * Repeats one GetConfig query and samples resident memory and live heap blocks before and after
 * the loop.
 */
#include "memory_growth.h"

#include <fstream>
#include <string>

#include "VuVezodEduVer.h"
#include "allocation_counter.h"
#include "bench_values.h"

namespace VuVezodEduVer::bench {

namespace {

// VmRSS from /proc/self/status, in KiB; -1 when it cannot be read.
long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kib = -1;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

}  // namespace

MemoryGrowth MeasureMemoryGrowth(std::uint64_t calls) {
  MemoryGrowth growth;
  growth.calls = calls;
  WideText answer;
  // Made before the first samples, so that one-time costs are not taken for growth. Its failure is
  // counted in failed, though calls leaves it out.
  growth.failed += GetDataByCmd(kGetConfigDns1, answer) != 1;
  growth.rss_first_kib = ResidentKib();
  growth.live_first = LiveAllocations();
  for (std::uint64_t i = 0; i < calls; ++i) {
    growth.failed += GetDataByCmd(kGetConfigDns1, answer) != 1;
  }
  growth.live_last = LiveAllocations();
  growth.rss_last_kib = ResidentKib();
  return growth;
}

}  // namespace VuVezodEduVer::bench
