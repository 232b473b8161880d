// The library as an application uses it: InitShareMem for the life of a
// session, ExitShareMem at its end, and telling a busy lock from other
// failures by how long the call waited.
#ifndef VVCTL_LIBRARY_SESSION_H_
#define VVCTL_LIBRARY_SESSION_H_

#include <chrono>

#include "segment/shared_segment.h"

namespace vvctl {

class LibrarySession {
 public:
  LibrarySession() = default;
  ~LibrarySession();
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;

  // InitShareMem; on failure reports why on standard error.
  bool Open();
  void Close();
  // Whether the opening created the segment: no other process held it, so
  // every value is empty, and it goes away again when the session ends.
  bool created() const { return created_; }

 private:
  bool open_ = false;
  bool created_ = false;
};

// Times one library call. Every call waits at most kLockWaitMs for the
// named lock and fails when it stays busy; a failed call that took nearly
// that long met a busy lock.
class CallTimer {
 public:
  CallTimer() : start_(std::chrono::steady_clock::now()) {}
  bool WaitedForLock() const {
    return std::chrono::steady_clock::now() - start_ >= std::chrono::milliseconds(VuVezodEduVer::kLockWaitMs * 4 / 5);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

inline constexpr const char* kLockBusyText =
    "lock busy: another process kept the named mutex for the library's 500 ms wait";

}  // namespace vvctl

#endif  // VVCTL_LIBRARY_SESSION_H_
