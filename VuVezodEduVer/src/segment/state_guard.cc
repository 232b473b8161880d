#include "segment/state_guard.h"

#include "platform/local_sync.h"

namespace VuVezodEduVer {

StateGuard::StateGuard()
    : StateGuard(platform::PrepareProcessBarrier() ? Ordering::kProcessBarrier
                                                   : Ordering::kFenceInCalls) {}

StateGuard::StateGuard(Ordering ordering)
    : fence_in_calls_(ordering == Ordering::kFenceInCalls) {}

bool StateGuard::BeginChange(std::uint32_t wait_ms) {
  version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (fence_in_calls_) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
  } else if (!platform::ProcessBarrier()) {
    return false;  // which calls are in flight cannot be known
  }
  // The system has stopped every other thread, wherever it was.
  if (platform::ProcessEnding()) return false;
  return WaitForCallsToLeave(this, platform::MonotonicMilliseconds() + wait_ms);
}

void StateGuard::Publish(const LibraryState& state) {
  // A call that reads any of these reads the odd version after them.
  std::atomic_thread_fence(std::memory_order_release);
  std::uintptr_t words[kWords] = {};
  std::memcpy(words, &state, sizeof state);
  for (std::size_t i = 0; i < kWords; ++i) {
    published_[i].store(words[i], std::memory_order_relaxed);
  }
}

void StateGuard::EndChange() {
  version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

}  // namespace VuVezodEduVer
