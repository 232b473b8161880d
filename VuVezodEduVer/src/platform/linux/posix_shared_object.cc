#include "platform/linux/posix_shared_object.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <thread>

#include "platform/linux/posix_object_directory.h"
#include "platform/linux/posix_object_seams.h"

namespace VuVezodEduVer::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::microseconds kFirstGuardPause(20);
constexpr std::chrono::microseconds kGuardPauseCap(1000);
// The least time a disagreement of the two objects' holders is tried
// again, however much of the guard's wait is left: an opener that was
// stopped or slow may come to it with none left.
constexpr std::chrono::milliseconds kLeastCoupleWait(100);

constexpr off_t kGuardByte = 0;
constexpr off_t kHolderByte = 1;
constexpr off_t kMutexHolderByte = 2;  // of a mapping
// Beside the guard, its holder keeps a process-associated (classic POSIX)
// write lock on this byte, the one kind of lock whose holder the kernel
// names (F_GETLK's l_pid): an opener that has waited long for the guard
// looks at that process to tell a stopped holder from a slow one.
constexpr off_t kGuardOwnerByte = 3;

// Why an opener is refused when a mutex object and its mapping disagree.
constexpr const char* kMutexRemoved =
    "the mutex object of a held segment was removed (by rm, or by logind's RemoveIPC at a "
    "logout) while processes still hold its mapping and mutex; end them, or have them call "
    "ExitShareMem, then start again";
constexpr const char* kMappingRemoved =
    "the mapping of a held segment was removed (by rm, or by logind's RemoveIPC at a "
    "logout) while processes still hold its mutex object; end them, or have them call "
    "ExitShareMem, then start again";

// Live objects, and the lock under which their descriptors are opened and
// closed, so that fork never copies one that no object knows of.
std::mutex g_registry_mutex;
PosixSharedObject* g_live = nullptr;

int SetLock(int fd, short type, off_t byte, int command = F_OFD_SETLK) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  while (fcntl(fd, command, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// The process that holds the guard of `fd`'s object, as its owner lock
// names it, or 0 when that cannot be told (none taken, or a process outside
// this one's PID namespace).
pid_t GuardOwner(int fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kGuardOwnerByte;
  lock.l_len = 1;
  if (fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return 0;
  return lock.l_pid > 0 ? lock.l_pid : 0;
}

// What the guard's holder, as its owner lock names it, is doing.
enum class Holder {
  kRuns,      // runs on, or is dying: will let go
  kStopped,   // SIGSTOP, a debugger's stop
  kUnnamed,   // no process named, or none that can be read
};

// A dying process is not stopped. No holder is named for a moment, again
// and again, in the life of every holder: between its taking the guard and
// its owner lock, between giving back the two, and while it dies (the
// kernel drops a process's classic locks before the locks of its open
// files); and never by a process that keeps no owner lock.
Holder GuardHolder(int fd) {
  const pid_t pid = GuardOwner(fd);
  if (pid <= 0) return Holder::kUnnamed;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int stat_fd = open(path, O_RDONLY | O_CLOEXEC);
  if (stat_fd < 0) return Holder::kUnnamed;
  char text[512];
  const ssize_t n = read(stat_fd, text, sizeof text - 1);
  close(stat_fd);
  if (n <= 0) return Holder::kUnnamed;
  text[n] = '\0';
  // "PID (COMMAND) STATE ...": the command may hold ')' itself.
  const char* end = std::strrchr(text, ')');
  if (end == nullptr || end[1] != ' ' || end[2] == '\0') return Holder::kUnnamed;
  return end[2] == 'T' || end[2] == 't' ? Holder::kStopped : Holder::kRuns;
}

// Takes the guard, polling until `deadline`, and after it for as long as
// the guard's holder makes progress: a process that runs, however slowly,
// or dies, lets go of the guard; only one that is stopped, or a holder that
// stays unnamed for a whole further kGuardWaitMs, ends the wait, with
// ETIMEDOUT.
// Linux has no timed wait for a lock of a file, so waiters poll: from
// kFirstGuardPause, doubling up to kGuardPauseCap and no further, so that a
// waiter that has waited long polls as often as one that has just come and
// no waiter falls behind the rest; each pause a random part of that (from
// half to all of it), so that waiters that came together do not poll in
// step. A storm of attaching processes is then served in about the time
// the guard is held for all of them.
int TakeGuard(int fd, Clock::time_point deadline) {
  std::minstd_rand random(static_cast<std::uint_fast32_t>(
      Clock::now().time_since_epoch().count() ^ (static_cast<long long>(getpid()) << 16)));
  auto pause = kFirstGuardPause;
  // Past the deadline, since when no holder has been named; max() while one is.
  constexpr Clock::time_point kNamed = Clock::time_point::max();
  Clock::time_point unnamed_since = kNamed;
  for (;;) {
    const int error = SetLock(fd, F_WRLCK, kGuardByte);
    if (error == 0) {
      // Never contended: only a holder of the guard takes it, and lets it
      // go before the guard. Without it, waiters only wait less.
      SetLock(fd, F_WRLCK, kGuardOwnerByte, F_SETLK);
      return 0;
    }
    if (error != EAGAIN && error != EACCES) return error;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      switch (GuardHolder(fd)) {
        case Holder::kRuns:
          unnamed_since = kNamed;
          break;
        case Holder::kStopped:
          return ETIMEDOUT;
        case Holder::kUnnamed:
          if (unnamed_since == kNamed) unnamed_since = now;
          if (now - unnamed_since >= std::chrono::milliseconds(kGuardWaitMs)) return ETIMEDOUT;
          break;
      }
    }
    std::uniform_int_distribution<long> part(pause.count() / 2, pause.count());
    std::this_thread::sleep_for(std::chrono::microseconds(part(random)));
    pause = std::min(pause * 2, kGuardPauseCap);
  }
}

void ReleaseGuard(int fd) {
  SetLock(fd, F_UNLCK, kGuardOwnerByte, F_SETLK);
  SetLock(fd, F_UNLCK, kGuardByte);
}

// Why an object with status `st` cannot be trusted, or nullptr. An object
// with another name as well (a hard link) could be a file the user keeps
// for something else, which a rebuild would empty.
const char* Distrust(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_uid != geteuid()) return "belongs to another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "is writable by group or others";
  if (st.st_nlink > 1) return "has other names (hard links)";
  return nullptr;
}

// Gives the object exactly `size` zero bytes and owner-only access.
int Rebuild(const char* name, int fd, std::size_t size) {
  if (ftruncate(fd, 0) != 0) return errno;
  ReportObjectStep(name, ObjectStep::kEmptied);
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) return errno;
  ReportObjectStep(name, ObjectStep::kSized);
  if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) return errno;
  ReportObjectStep(name, ObjectStep::kRebuilt);
  return 0;
}

// Gives the first `size` bytes of the object pages of their own now, so
// that touching them later never finds the file system full (a SIGBUS).
// fallocate never changes a byte (glibc's posix_fallocate writes zeros
// where the file system cannot reserve, which would race with writers); a
// file system that cannot reserve is left to allocate at first touch.
int Reserve(int fd, std::size_t size) {
  while (fallocate(fd, 0, 0, static_cast<off_t>(size)) != 0) {
    if (errno == EOPNOTSUPP) return 0;
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Maps `size` bytes of `fd` for this process only: a child made by fork
// gets no copy (MADV_DONTFORK), since a mapping keeps the open file
// description, and with it the object's locks, alive. Called under the
// registry lock, so that fork comes before the mapping or after the advice.
// 0 or an errno value.
int MapForThisProcess(int fd, std::size_t size, void** address) {
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) return errno;
  if (madvise(mapped, size, MADV_DONTFORK) != 0) {
    const int error = errno;
    munmap(mapped, size);
    return error;
  }
  *address = mapped;
  return 0;
}

// Closes `*fd` under the registry lock, so that fork sees it open or closed.
void CloseTracked(int* fd) {
  std::lock_guard lock(g_registry_mutex);
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

}  // namespace

void PosixSharedObject::BeforeFork() { g_registry_mutex.lock(); }

void PosixSharedObject::AfterForkInParent() { g_registry_mutex.unlock(); }

void PosixSharedObject::AfterForkInChild() {
  // Closing the child's copies drops no lock: the parent's descriptors keep
  // the open file descriptions, and their locks, alive; and the child never
  // unlocks, which would drop the parent's hold. It has no copy of a view
  // (MADV_DONTFORK); the address is only forgotten, never unmapped, since
  // another fork handler may have mapped something there in the child.
  for (PosixSharedObject* object = g_live; object != nullptr; object = object->next_) {
    object->address_ = nullptr;
    if (object->fd_ >= 0) close(object->fd_);
    object->fd_ = -1;
    if (object->partner_fd_ >= 0) close(object->partner_fd_);
    object->partner_fd_ = -1;
    if (object->directory_fd_ >= 0) close(object->directory_fd_);
    object->directory_fd_ = -1;
  }
  g_registry_mutex.unlock();
}

PosixSharedObject::Opened PosixSharedObject::Open(const char* name, std::size_t size,
                                                  const Content* content,
                                                  const PosixSharedObject* beside) {
  Opened opened;
  auto* object = new (std::nothrow) PosixSharedObject();
  if (object == nullptr) {
    opened.error = ENOMEM;
    return opened;
  }
  auto fail = [&](int error, const char* format = nullptr, const char* text = nullptr) {
    if (format != nullptr) std::snprintf(opened.why, sizeof opened.why, format, text);
    opened.error = error;
    object->Discard();  // closes every descriptor: drops every lock taken
    return opened;
  };
  std::snprintf(object->name_, sizeof object->name_, "%s", name);
  object->content_ = content;
  object->size_ = size;
  ObjectDirectory directory;
  {
    std::lock_guard lock(g_registry_mutex);
    object->next_ = g_live;
    if (g_live != nullptr) g_live->previous_ = object;
    g_live = object;
    if (beside != nullptr) {
      // The same directory, never looked up again: where the path leads
      // now may be another one.
      directory.fd = beside->valid() ? fcntl(beside->directory_fd_, F_DUPFD_CLOEXEC, 0) : -1;
      const int error = beside->valid() ? errno : EBADF;
      std::snprintf(directory.path, sizeof directory.path, "%s", beside->directory_path_);
      directory.reason = beside->directory_reason_;
      if (directory.fd < 0) {
        directory.failure = MakeFailure(static_cast<ErrorCode>(error),
                                        "object directory %s: no descriptor", directory.path);
      }
    } else {
      directory = OpenObjectDirectory();
    }
    object->directory_fd_ = directory.fd;
  }
  std::snprintf(object->directory_path_, sizeof object->directory_path_, "%s", directory.path);
  object->directory_reason_ = directory.reason;
  if (directory.fd < 0) {
    return fail(static_cast<int>(directory.failure.code), "%s", directory.failure.detail);
  }

  auto refuse = [&](const char* why, const struct stat& st) {
    std::snprintf(opened.why, sizeof opened.why, "%s %s (owner uid %u, mode %04o, %u links)",
                  name, why, static_cast<unsigned>(st.st_uid),
                  static_cast<unsigned>(st.st_mode & 07777), static_cast<unsigned>(st.st_nlink));
    return fail(EACCES);
  };

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kGuardWaitMs);
  struct stat st;
  for (;;) {
    {
      std::lock_guard lock(g_registry_mutex);
      object->fd_ = openat(object->directory_fd_, name,
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                           S_IRUSR | S_IWUSR);
    }
    if (object->fd_ < 0) {
      const int error = errno;
      return fail(error, error == ELOOP ? "%s is a symbolic link" : "%s cannot be opened", name);
    }
    ReportObjectStep(name, ObjectStep::kNameOpened);

    // Trust first: nothing another user made is ever waited for.
    if (fstat(object->fd_, &st) != 0) return fail(errno);
    if (st.st_nlink > 0) {
      if (const char* why = Distrust(st)) return refuse(why, st);
      if (const int error = TakeGuard(object->fd_, deadline)) {
        return fail(error, error == ETIMEDOUT ? "%s: its guard stays taken" : "%s: guard", name);
      }
      ReportObjectStep(name, ObjectStep::kGuardTaken);
      if (fstat(object->fd_, &st) != 0) return fail(errno);
    }
    if (st.st_nlink > 0) break;
    // The last holder unlinked it meanwhile: that name is gone for good.
    CloseTracked(&object->fd_);
    if (Clock::now() >= deadline) return fail(ETIMEDOUT, "%s: left and made again too often", name);
  }
  // Under the guard, as it is now: only its own user could have changed it.
  if (const char* why = Distrust(st)) return refuse(why, st);
  ReportObjectStep(name, ObjectStep::kVetted);

  bool alone = SetLock(object->fd_, F_WRLCK, kHolderByte) == 0;
  ReportObjectStep(name, ObjectStep::kHolderTried);
  const std::size_t actual = static_cast<std::size_t>(st.st_size);
  if (!alone && content != nullptr) {
    alignas(8) unsigned char header[kLargestHeader] = {};
    const std::size_t wanted = std::min(actual, content->checked_size);
    if (actual < content->header_size || content->checked_size > sizeof header ||
        pread(object->fd_, header, wanted, 0) != static_cast<ssize_t>(wanted)) {
      return fail(EINVAL, "%s is too small for its header", name);
    }
    char why[160] = {};
    if (const int error = content->check(header, why, sizeof why)) {
      std::snprintf(opened.why, sizeof opened.why, "%s: %s", name, why);
      return fail(error);
    }
  }
  if (beside != nullptr && content != nullptr) {
    {
      std::lock_guard lock(g_registry_mutex);
      object->partner_fd_ = beside->valid() ? fcntl(beside->fd_, F_DUPFD_CLOEXEC, 0) : -1;
    }
    if (object->partner_fd_ < 0) {
      return fail(beside->valid() ? errno : EBADF, "%s: no descriptor of its mapping", name);
    }
    object->partner_ = beside;
    if (const char* split = object->Couple(&alone, deadline)) return fail(EIDRM, "%s", split);
  }
  if (alone) {
    if (beside != nullptr && content != nullptr) object->SettleBeforeRebuild(st);
    if (const int error = Rebuild(name, object->fd_, size)) return fail(error);
    object->made_ = true;
  } else if (content != nullptr && actual < size) {
    return fail(EINVAL, "%s is smaller than its content", name);
  }
  // Made here, or found whole: a holder that made it without reserving (a
  // peer by offset) may have left pages unallocated. One too small is left
  // as it is, for the view to refuse.
  if (alone || actual >= size) {
    if (const int error = Reserve(object->fd_, size)) {
      return fail(error,
                  error == ENOSPC ? "%s: no room on its file system (full)" : "%s: reserving", name);
    }
  }

  if (content != nullptr) {
    int error = 0;
    {
      std::lock_guard lock(g_registry_mutex);
      error = MapForThisProcess(object->fd_, size, &object->address_);
    }
    if (error != 0) return fail(error, "%s cannot be mapped", name);
    ReportObjectStep(name, ObjectStep::kMapped);
    if (alone) {
      if (const int error = content->initialize(object->address_)) return fail(error);
      ReportObjectStep(name, ObjectStep::kInitialized);
    }
  }
  // Downgrades the exclusive locks atomically when alone.
  if (const int error = SetLock(object->fd_, F_RDLCK, kHolderByte)) return fail(error);
  if (object->partner_fd_ >= 0) {
    if (const int error = SetLock(object->partner_fd_, F_RDLCK, kMutexHolderByte)) {
      return fail(error, "%s: the mutex-holder lock of its mapping", name);
    }
  }
  ReportObjectStep(name, ObjectStep::kHolding);
  ReleaseGuard(object->fd_);
  ReportObjectStep(name, ObjectStep::kAttached);
  opened.object = object;
  opened.existed = !alone;
  return opened;
}

void PosixSharedObject::Close() {
  if (valid()) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kGuardWaitMs);
    if (TakeGuard(fd_, deadline) == 0) {
      ReportObjectStep(name_, ObjectStep::kLeaving);
      // Under the guard, as every opener sees the two bytes together.
      if (partner_fd_ >= 0) SetLock(partner_fd_, F_UNLCK, kMutexHolderByte);
      if (SetLock(fd_, F_WRLCK, kHolderByte) == 0) {
        SettleIntoPartner();
        // A name that leads elsewhere now (renamed, or made again after a
        // removal) is another object's, perhaps a newer segment's.
        if (NameLeadsHere()) {
          unlinkat(directory_fd_, name_, 0);
          ReportObjectStep(name_, ObjectStep::kUnlinked);
        }
      }
    }
  }
  Discard();
}

int PosixSharedObject::MapView(std::size_t min_size) {
  struct stat st;
  if (fstat(fd_, &st) != 0) return errno;  // EBADF when void
  if (st.st_size < static_cast<off_t>(std::max(min_size, size_)) || size_ == 0) return EINVAL;
  std::lock_guard lock(g_registry_mutex);
  if (address_ != nullptr) return EBUSY;
  return MapForThisProcess(fd_, size_, &address_);
}

bool PosixSharedObject::NameLeadsHere() const {
  struct stat opened, named;
  return fstat(fd_, &opened) == 0 && opened.st_nlink > 0 &&
         fstatat(directory_fd_, name_, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool PosixSharedObject::StillNamed() const {
  if (!valid() || !NameLeadsHere()) return false;
  struct stat opened, named;
  return fstat(directory_fd_, &opened) == 0 && opened.st_nlink > 0 &&
         lstat(directory_path_, &named) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

// Under the mutex object's guard, with the first try of its holder byte in
// `*alone`: waits until its holders and the mapping's mutex holders agree
// (both none: it is rebuilt; both some: it is joined), trying again the
// lock that disagrees; the reason to refuse when they still disagree at
// `deadline`, or for kLeastCoupleWait if that is later. A holder that has
// just died may have dropped one lock and not yet the other; a live one
// keeps both, and takes and drops both under this guard (or, leaving when
// the guard stays taken, drops both without it).
const char* PosixSharedObject::Couple(bool* alone, Clock::time_point deadline) {
  const Clock::time_point until = std::max(deadline, Clock::now() + kLeastCoupleWait);
  bool held = SetLock(partner_fd_, F_WRLCK, kMutexHolderByte) != 0;
  auto pause = kFirstGuardPause;
  while (*alone == held) {
    if (Clock::now() >= until) return *alone ? kMutexRemoved : kMappingRemoved;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, kGuardPauseCap);
    if (!*alone) *alone = SetLock(fd_, F_WRLCK, kHolderByte) == 0;
    if (held) held = SetLock(partner_fd_, F_WRLCK, kMutexHolderByte) != 0;
  }
  return nullptr;
}

// The mapping's record, where others hold it: a mapping made by the same
// InitShareMem has no value to mend.
void PosixSharedObject::SettleBeforeRebuild(const struct stat& st) {
  if (content_->settle == nullptr || partner_->made_ || partner_->address_ == nullptr) return;
  if (static_cast<std::size_t>(st.st_size) < size_ || size_ > kLargestSettled) return;
  alignas(8) unsigned char old[kLargestSettled];
  if (pread(fd_, old, size_, 0) != static_cast<ssize_t>(size_)) return;
  content_->settle(old, static_cast<unsigned char*>(partner_->address_), partner_->size_);
}

// By the last holder, under the guard: nobody else can take the mutex. The
// mapping is looked for among the live objects, so that one closed first
// is never touched.
void PosixSharedObject::SettleIntoPartner() {
  if (content_ == nullptr || content_->settle == nullptr || address_ == nullptr) return;
  std::lock_guard lock(g_registry_mutex);
  for (PosixSharedObject* object = g_live; object != nullptr; object = object->next_) {
    if (object == partner_ && object->address_ != nullptr) {
      content_->settle(address_, static_cast<unsigned char*>(object->address_), object->size_);
      return;
    }
  }
}

void PosixSharedObject::Discard() {
  {
    // Under the registry's lock, so that a fork in between never leaves the
    // child unmapping an address that this process has already given back.
    std::lock_guard lock(g_registry_mutex);
    if (address_ != nullptr) munmap(address_, size_);
    if (fd_ >= 0) {
      // This process's locks go now, whatever else still refers to the open
      // file description; a fork child, whose descriptors are closed
      // already, never comes here with one.
      SetLock(fd_, F_UNLCK, kHolderByte);
      ReleaseGuard(fd_);
      close(fd_);
    }
    if (partner_fd_ >= 0) {
      SetLock(partner_fd_, F_UNLCK, kMutexHolderByte);
      close(partner_fd_);
    }
    if (directory_fd_ >= 0) close(directory_fd_);
    if (previous_ != nullptr) previous_->next_ = next_;
    if (next_ != nullptr) next_->previous_ = previous_;
    if (g_live == this) g_live = next_;
  }
  delete this;
}

}  // namespace VuVezodEduVer::platform
