// The locks and waits of one process that the library's logic uses: a mutex,
// a condition over it, a monotonic clock, a pause and a yield. On Windows they are
// the system's own (SRWLOCK, CONDITION_VARIABLE, GetTickCount64, Sleep), so
// that the DLL needs no threads library and builds with the compiler's
// win32 thread model; elsewhere they are the standard library's.
#ifndef VUVEZODEDUVER_PLATFORM_LOCAL_SYNC_H_
#define VUVEZODEDUVER_PLATFORM_LOCAL_SYNC_H_

#include <cstdint>
#include <mutex>

#if !defined(_WIN32)
#include <chrono>
#include <condition_variable>
#include <thread>
#endif

namespace VuVezodEduVer::platform {

#if defined(_WIN32)

// Not recursive; the holder gives it back on the same thread. Starts unlocked
// with no call made (SRWLOCK_INIT is all zeros), so that it serves in
// objects built by static initialisation.
class LocalMutex {
 public:
  LocalMutex() = default;
  LocalMutex(const LocalMutex&) = delete;
  LocalMutex& operator=(const LocalMutex&) = delete;

  void lock();
  bool try_lock();
  void unlock();

 private:
  friend class LocalCondition;
  void* lock_ = nullptr;  // an SRWLOCK
};

class LocalCondition {
 public:
  LocalCondition() = default;
  LocalCondition(const LocalCondition&) = delete;
  LocalCondition& operator=(const LocalCondition&) = delete;

  // Gives `lock` back while it waits; wakes spuriously now and then.
  void wait(std::unique_lock<LocalMutex>& lock);
  template <typename Predicate>
  void wait(std::unique_lock<LocalMutex>& lock, Predicate done) {
    while (!done()) wait(lock);
  }
  void notify_all();

 private:
  void* condition_ = nullptr;  // a CONDITION_VARIABLE
};

std::uint64_t MonotonicMilliseconds();
void SleepMilliseconds(std::uint32_t milliseconds);
// Offers the rest of the time slice to another thread.
void YieldThread();

#else

using LocalMutex = std::mutex;
using LocalCondition = std::condition_variable;

inline std::uint64_t MonotonicMilliseconds() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch()).count());
}

inline void SleepMilliseconds(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

inline void YieldThread() { std::this_thread::yield(); }

#endif

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_LOCAL_SYNC_H_
