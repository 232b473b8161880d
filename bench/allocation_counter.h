// Counts the process's calls of the global operator new and delete (the
// replacements live in allocation_counter.cc), the shipped library's
// included: it binds to the executable's definitions at load time.
#ifndef VUVEZODEDUVER_BENCH_ALLOCATION_COUNTER_H_
#define VUVEZODEDUVER_BENCH_ALLOCATION_COUNTER_H_

#include <cstdint>

namespace VuVezodEduVer::bench {

std::uint64_t AllocationCount();
std::uint64_t DeallocationCount();

// Blocks allocated and not yet freed.
inline std::int64_t LiveAllocations() {
  return static_cast<std::int64_t>(AllocationCount() - DeallocationCount());
}

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_ALLOCATION_COUNTER_H_
