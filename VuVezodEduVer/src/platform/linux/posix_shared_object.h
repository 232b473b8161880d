// A POSIX named object that lives like a Windows named object: it exists
// while some process holds it and is new (all zeros) for the first holder
// after the last one has gone, even when that one was killed.
//
// The object is a file in this user's object directory
// (posix_object_directory.h), opened relative to it. Holders are counted
// with open-file-description locks, which the kernel drops when a process
// ends in any way:
//   byte 0, the guard: held exclusively for the short time of attaching or
//           leaving, so those steps never interleave between processes;
//   byte 1, the holder byte: every holder keeps a shared lock on it;
//   byte 2 of a mapping, the mutex-holder byte: every holder of a mutex
//           object opened beside the mapping keeps a shared lock on it,
//           through a descriptor of the mapping's own.
// An opener that can lock the holder byte exclusively (under the guard) is
// alone: the object is new or was left behind, and it is rebuilt from zero.
// The last holder to leave unlinks the name, if it still leads to the
// object it opened.
//
// A mutex object and the mapping beside it are one segment, and are decided
// together: under the mutex object's guard, its holders and the holders of
// the mapping's mutex-holder byte must be the same processes. An opener
// alone on the mutex object while the mapping's mutex holders live (the
// mutex object's name was removed), or joining a mutex object whose holders
// hold another mapping (the mapping's name was removed), is refused (EIDRM)
// once that has lasted for the guard's wait: processes that are dying drop
// their locks one file at a time. A mutex object rebuilt beside a mapping
// that others hold, or left by its last holder, first settles into the
// mapping's record what it still owes it (the mutex's rollback journal).
//
// Every check of trust (the directory's, then the object's type, owner,
// mode and link count) comes before the wait for the guard, and that wait
// ends after kGuardWaitMs when the guard's holder is stopped (or is named
// by nobody for as long again): one that runs, however slowly, or is dying,
// is waited for (byte 3 of the object names it: its holder keeps a
// process-associated lock there).
//
// Every descriptor and view of an object is opened (or mapped), recorded
// and excluded from fork children as one step under the lock that the fork
// handlers take. After fork, the child's copies of every object are void:
// it has no view (MADV_DONTFORK), and the child handler closes its
// descriptors without touching a lock, so the parent's hold is unchanged
// and the child holds nothing.
#ifndef VUVEZODEDUVER_PLATFORM_POSIX_SHARED_OBJECT_H_
#define VUVEZODEDUVER_PLATFORM_POSIX_SHARED_OBJECT_H_

#include <sys/stat.h>

#include <chrono>
#include <cstddef>

#include "VuVezodEduVer_c.h"
#include "platform/failure.h"

namespace VuVezodEduVer::platform {

// The longest wait for an object's guard held by a stopped process, over
// all attempts of one Open or Close. The guard is held for microseconds by
// a running process; a stopped one (SIGSTOP, a debugger) holds it for as
// long as it is stopped. A holder that is not stopped is waited for.
inline constexpr int kGuardWaitMs = 1000;

class PosixSharedObject {
 public:
  // What an object holds beyond zeros: a header of `header_size` bytes at
  // offset 0, written by `initialize` (with the rest of the object) when
  // the object is rebuilt, and examined by `check` when it is attached to
  // as it is. Both return 0 or an errno value; `check` says why in `why`.
  // `settle`, where given, puts what the object's bytes (`object`, of the
  // object's size) still owe the record (`record`, `record_size` bytes)
  // into it; called when the object is about to be rebuilt beside a mapping
  // that others hold (with its old bytes), and when its last holder leaves.
  struct Content {
    std::size_t header_size;
    // The bytes from offset 0 that `check` examines (the header among
    // them), at most kLargestHeader; zeros where the file ends before.
    std::size_t checked_size;
    int (*initialize)(void* address);
    int (*check)(const void* header, char* why, std::size_t why_size);
    void (*settle)(void* object, unsigned char* record, std::size_t record_size);
  };
  static constexpr std::size_t kLargestHeader = 128;
  // The largest object whose old bytes are settled before a rebuild.
  static constexpr std::size_t kLargestSettled = 4096;

  struct Opened {
    PosixSharedObject* object = nullptr;
    bool existed = false;
    int error = 0;
    char why[kFailureDetailSize] = {};  // where it helps: what was refused, and why
  };

  // `name` is the file name in the object directory: the one `beside` was
  // opened in, through its descriptor of it, or else the one the rule
  // finds now (posix_object_directory.h). Attaching requires an
  // object of this user, a regular file with one link, not writable by
  // group or others, and, with `content`, of at least `size` bytes (the
  // mapping's size is checked when its view is made); a rebuilt object is
  // exactly `size` bytes, mode 0600, and its pages are reserved (fallocate)
  // whether made or found, so that no touch of it meets a full file system:
  // that is ENOSPC here. With `content` the object stays mapped (`size`
  // bytes) for its holder. With `beside` and `content`, the two are decided
  // together (above); `beside` must keep its view while this object lives.
  // Allocates nothing but the object itself, and on failure keeps nothing.
  static Opened Open(const char* name, std::size_t size, const Content* content,
                     const PosixSharedObject* beside);

  // Leaves, unlinking the name when this was the last holder, and unlocks
  // its guard and holder bytes before it closes. When the guard stays taken
  // by a stopped process for kGuardWaitMs it leaves without that test: the next opener finds no
  // holder and rebuilds the object.
  void Close();

  // The object's one view, which it owns (a mapping's; a mutex object is
  // mapped by Open): its first `size` bytes (the size it was opened with),
  // mapped read/write, whatever the file's length. 0, or EINVAL when the
  // file is shorter than that or than `min_size`, EBUSY when mapped
  // already, another errno value when mapping fails.
  int MapView(std::size_t min_size);

  // Whether the object still has its name: the name, in the directory it
  // was opened in, leads to this object, and the directory's path to that
  // directory. False, too, when that cannot be told (void after fork).
  bool StillNamed() const;

  // Void after fork in the child: no descriptor, no view.
  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void* address() const { return address_; }
  std::size_t size() const { return size_; }
  const char* directory_path() const { return directory_path_; }
  const char* directory_reason() const { return directory_reason_; }

  // The fork handlers. Before fork no descriptor or view of an object is
  // being opened, mapped or closed; after it, in the child, every live
  // object is void (its descriptors closed, no view, no lock touched).
  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();

 private:
  PosixSharedObject() = default;
  const char* Couple(bool* alone, std::chrono::steady_clock::time_point deadline);
  bool NameLeadsHere() const;
  void SettleBeforeRebuild(const struct stat& st);
  void SettleIntoPartner();
  void Discard();

  char name_[64] = {};
  const Content* content_ = nullptr;
  bool made_ = false;  // rebuilt by its Open: no value in it is anybody's
  // The mapping beside a mutex object, and this object's descriptor of it,
  // which holds the mutex-holder byte.
  const PosixSharedObject* partner_ = nullptr;
  int partner_fd_ = -1;
  int directory_fd_ = -1;
  char directory_path_[VVE_OBJECT_DIRECTORY_MAX] = {};
  const char* directory_reason_ = "";
  int fd_ = -1;
  std::size_t size_ = 0;
  void* address_ = nullptr;
  PosixSharedObject* previous_ = nullptr;  // in the list of live objects
  PosixSharedObject* next_ = nullptr;
};

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_POSIX_SHARED_OBJECT_H_
