// The threads' pointers over thread_local storage, whose destructors tell a
// thread's end (glibc keeps the library loaded until they have run); the
// barrier over membarrier.
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "platform/threads.h"

namespace VuVezodEduVer::platform {

namespace {

std::atomic<void (*)(void*)> ended_handler{nullptr};

// Built on a thread's first SetThreadPointer; its destruction at the
// thread's end hands the pointer to the handler.
struct EndOfThread {
  bool armed = false;
  ~EndOfThread() {
    void* const value = threads_detail::thread_pointer;
    threads_detail::thread_pointer = nullptr;
    void (*const ended)(void*) = ended_handler.load(std::memory_order_acquire);
    if (armed && value != nullptr && ended != nullptr) ended(value);
  }
};

thread_local EndOfThread end_of_thread;

long Membarrier(int command) { return syscall(__NR_membarrier, command, 0U, 0); }

}  // namespace

bool SetThreadPointer(void* value, void (*ended)(void*)) {
  ended_handler.store(ended, std::memory_order_release);
  end_of_thread.armed = true;
  threads_detail::thread_pointer = value;
  return true;
}

void FreeThreadPointers() {}

std::uint32_t CurrentThreadId() { return static_cast<std::uint32_t>(gettid()); }

bool ThreadEnded(std::uint32_t) { return false; }

bool PrepareProcessBarrier() {
  // Refused by old kernels and by seccomp filters that do not know it.
  const long commands = Membarrier(MEMBARRIER_CMD_QUERY);
  if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
  return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
}

bool ProcessBarrier() { return Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0; }

bool ProcessEnding() { return false; }

}  // namespace VuVezodEduVer::platform
