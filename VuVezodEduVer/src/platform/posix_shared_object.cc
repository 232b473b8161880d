/*
 * Attaches a process to a named shared-memory object and detaches it again, with two one-byte file
 * locks deciding who builds the contents and who removes the name. Open takes the guard, checks
 * the object, tries the holder byte exclusively, rebuilds the object if that succeeds, then keeps
 * a shared holder lock and lets the guard go. Close retakes the guard and unlinks the name if it
 * can lock the holder byte exclusively.
 */
#include "platform/posix_shared_object.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_object_steps.h"

namespace VuVezodEduVer::platform {

// Runs inside the step it reports; from kGuardTaken to kHolding the guard is held, so opening the
// same name from it would block.
ObjectStepObserver g_object_step_observer = nullptr;

namespace {

void Step(const std::string& name, ObjectStep step) {
  if (g_object_step_observer != nullptr) g_object_step_observer(name.c_str(), step);
}

constexpr off_t kGuardByte = 0;
constexpr off_t kHolderByte = 1;
// An opener retries when the name it opened was unlinked before it could
// take the guard; each retry means another process just left for good.
constexpr int kMaxAttempts = 1000;

int SetLock(int fd, short type, off_t byte, bool wait) {
  // The zeroing matters: the F_OFD commands fail with EINVAL unless l_pid is 0.
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool Trusted(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Gives the object exactly `size` zero bytes and owner-only access.
int Rebuild(const std::string& name, int fd, std::size_t size) {
  // Cutting to 0 first discards the old contents; resizing a leftover 4096-byte object straight to
  // 4096 would keep its old bytes.
  if (ftruncate(fd, 0) != 0) return errno;
  Step(name, ObjectStep::kEmptied);
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) return errno;
  Step(name, ObjectStep::kSized);
  if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) return errno;
  Step(name, ObjectStep::kRebuilt);
  return 0;
}

void* MapShared(int fd, std::size_t size) {
  void* address =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return address == MAP_FAILED ? nullptr : address;
}

}  // namespace

PosixSharedObject::Opened PosixSharedObject::Open(const std::string& name,
                                                  std::size_t size,
                                                  Initializer initializer) {
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    if (fd < 0) return {nullptr, false, errno};
    Step(name, ObjectStep::kNameOpened);
    auto fail = [fd](int error) {
      close(fd);  // drops every lock this descriptor holds
      return Opened{nullptr, false, error};
    };

    if (const int error = SetLock(fd, F_WRLCK, kGuardByte, true)) return fail(error);
    Step(name, ObjectStep::kGuardTaken);
    struct stat st;
    if (fstat(fd, &st) != 0) return fail(errno);
    if (st.st_nlink == 0) {  // the last holder unlinked it meanwhile
      close(fd);
      continue;
    }
    if (!Trusted(st)) return fail(EACCES);
    Step(name, ObjectStep::kVetted);

    // A shared lock held through another descriptor, even one of this process, makes this fail.
    const bool alone = SetLock(fd, F_WRLCK, kHolderByte, false) == 0;
    Step(name, ObjectStep::kHolderTried);
    std::size_t actual = static_cast<std::size_t>(st.st_size);
    if (alone) {
      if (const int error = Rebuild(name, fd, size)) return fail(error);
      actual = size;
    } else if (initializer != nullptr && actual < size) {
      // Touching mapped pages wholly beyond the object's end would raise SIGBUS.
      return fail(EINVAL);
    }

    void* address = nullptr;
    if (initializer != nullptr) {
      address = MapShared(fd, size);
      if (address == nullptr) return fail(errno);
      Step(name, ObjectStep::kMapped);
      if (alone) {
        if (const int error = initializer(address)) {
          munmap(address, size);
          return fail(error);
        }
        Step(name, ObjectStep::kInitialized);
      }
    }
    // Downgrades the exclusive lock atomically when alone.
    if (const int error = SetLock(fd, F_RDLCK, kHolderByte, false)) {
      if (address != nullptr) munmap(address, size);
      return fail(error);
    }
    Step(name, ObjectStep::kHolding);
    // For an existing 8192-byte object opened with size 4096, this records 4096 with an
    // initializer, the length Close must unmap, and 8192 without one.
    auto* object = new PosixSharedObject(name, fd, initializer ? size : actual);
    object->address_ = address;
    SetLock(fd, F_UNLCK, kGuardByte, false);
    Step(name, ObjectStep::kAttached);
    return {object, !alone, 0};
  }
  return {nullptr, false, EAGAIN};
}

void PosixSharedObject::Close() {
  SetLock(fd_, F_WRLCK, kGuardByte, true);
  Step(name_, ObjectStep::kLeaving);
  if (SetLock(fd_, F_WRLCK, kHolderByte, false) == 0) {
    struct stat st;
    // With a link count of 0 the name is already gone and may belong to a newer object, which must
    // not be unlinked.
    if (fstat(fd_, &st) == 0 && st.st_nlink > 0) {
      shm_unlink(name_.c_str());
      Step(name_, ObjectStep::kUnlinked);
    }
  }
  if (address_ != nullptr) munmap(address_, size_);
  // Drops the guard and holder locks together; an opener waiting on an unlinked object then sees
  // link count 0 and retries.
  close(fd_);
  delete this;
}

}  // namespace VuVezodEduVer::platform
