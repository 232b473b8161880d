// The in-process guard of the library's state. Setters and commands hold it
// shared for their whole call; InitShareMem and ExitShareMem hold it
// exclusively, only for the moment of putting handles in or taking them out
// (never across a wait on another process). Shared entry never waits: while
// an exclusive holder is there or waiting for the calls in flight to end,
// it fails, and the call reports "not ready". So a steady stream of calls
// cannot starve the exclusive holder, and no call waits for one.
#ifndef VUVEZODEDUVER_SEGMENT_STATE_GUARD_H_
#define VUVEZODEDUVER_SEGMENT_STATE_GUARD_H_

#include <atomic>
#include <mutex>

#include "platform/local_sync.h"

namespace VuVezodEduVer {

class StateGuard {
 public:
  bool try_lock_shared() {
    shared_.fetch_add(1);
    if (!exclusive_.load()) return true;
    unlock_shared();
    return false;
  }

  void unlock_shared() {
    if (shared_.fetch_sub(1) == 1 && exclusive_.load()) {
      std::lock_guard lock(mutex_);
      changed_.notify_all();
    }
  }

  // Waits for the calls in flight, each bounded by the segment lock's wait.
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
  platform::LocalMutex writers_;  // one exclusive holder at a time
  platform::LocalMutex mutex_;    // for waiting on changed_
  platform::LocalCondition changed_;
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_STATE_GUARD_H_
