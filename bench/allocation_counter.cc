/*
 * Replaces the global operator new and delete with versions that count and then use malloc and
 * free. All the operators forward to CountedAllocate or CountedFree, which share two atomic
 * counters that the accessors read.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace VuVezodEduVer::bench {

namespace {

// Constant-initialised, so allocations made by static constructors are counted too. Relaxed order
// is enough for plain tallies.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> deallocations{0};

void* CountedAllocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken for exhaustion, so a zero size requests one
  // byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void CountedFree(void* p) noexcept {
  // Deleting null is legal and matches no allocation, so it stays uncounted.
  if (p == nullptr) return;
  deallocations.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

std::uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }
std::uint64_t DeallocationCount() { return deallocations.load(std::memory_order_relaxed); }

}  // namespace VuVezodEduVer::bench

// Default visibility, so that the shared library's references bind here too.
#define VVE_BENCH_EXPORT __attribute__((visibility("default")))

using VuVezodEduVer::bench::CountedAllocate;
using VuVezodEduVer::bench::CountedFree;

VVE_BENCH_EXPORT void* operator new(std::size_t size) { return CountedAllocate(size); }
VVE_BENCH_EXPORT void* operator new[](std::size_t size) { return CountedAllocate(size); }
VVE_BENCH_EXPORT void operator delete(void* p) noexcept { CountedFree(p); }
VVE_BENCH_EXPORT void operator delete[](void* p) noexcept { CountedFree(p); }
VVE_BENCH_EXPORT void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
VVE_BENCH_EXPORT void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
