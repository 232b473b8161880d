// The in-process guard of the library's state. Setters and commands hold it
// shared for their whole call; InitShareMem and ExitShareMem hold it
// exclusively. Shared entry costs one atomic increment when no exclusive
// holder waits. An exclusive holder that arrives turns new shared callers
// away until it is done, so a steady stream of calls cannot starve it
// (the system's reader-writer locks may prefer readers forever).
#ifndef VUVEZODEDUVER_SEGMENT_STATE_GUARD_H_
#define VUVEZODEDUVER_SEGMENT_STATE_GUARD_H_

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace VuVezodEduVer {

class StateGuard {
 public:
  void lock_shared() {
    for (;;) {
      shared_.fetch_add(1);
      if (!exclusive_.load()) return;
      unlock_shared();
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !exclusive_.load(); });
    }
  }

  void unlock_shared() {
    if (shared_.fetch_sub(1) == 1 && exclusive_.load()) {
      std::lock_guard lock(mutex_);
      changed_.notify_all();
    }
  }

  void lock() {
    writers_.lock();
    std::unique_lock lock(mutex_);
    exclusive_.store(true);
    changed_.wait(lock, [this] { return shared_.load() == 0; });
  }

  void unlock() {
    {
      std::lock_guard lock(mutex_);
      exclusive_.store(false);
      changed_.notify_all();
    }
    writers_.unlock();
  }

 private:
  std::atomic<int> shared_{0};
  std::atomic<bool> exclusive_{false};
  std::mutex writers_;  // one exclusive holder at a time
  std::mutex mutex_;    // for waiting on changed_
  std::condition_variable changed_;
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_STATE_GUARD_H_
