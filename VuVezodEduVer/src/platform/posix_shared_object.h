// A POSIX shared-memory object that lives like a Windows named object: it
// exists while some process holds it and is new (all zeros) for the first
// holder after the last one has gone, even when that one was killed.
//
// Holders are counted with open-file-description locks, which the kernel
// drops when a process ends in any way:
//   byte 0, the guard: held exclusively for the short time of attaching or
//           leaving, so those steps never interleave between processes;
//   byte 1, the holder byte: every holder keeps a shared lock on it.
// An opener that can lock the holder byte exclusively (under the guard) is
// alone: the object is new or was left behind, and it is rebuilt from zero.
// The last holder to leave unlinks the name.
#ifndef VUVEZODEDUVER_PLATFORM_POSIX_SHARED_OBJECT_H_
#define VUVEZODEDUVER_PLATFORM_POSIX_SHARED_OBJECT_H_

#include <cstddef>
#include <string>

namespace VuVezodEduVer::platform {

class PosixSharedObject {
 public:
  // Sets up a rebuilt object's bytes (already zero) before anyone else sees
  // them; returns 0 or an errno value.
  using Initializer = int (*)(void* address);

  struct Opened {
    PosixSharedObject* object = nullptr;
    bool existed = false;
    int error = 0;
  };

  // `name` is the POSIX name ("/..."). Attaching requires an object of this
  // user, not writable by group or others, not a symbolic link, and of at
  // least `size` bytes; a rebuilt object is exactly `size` bytes, mode 0600.
  // When `initializer` is given the object stays mapped for its holder.
  static Opened Open(const std::string& name, std::size_t size,
                     Initializer initializer);

  // Leaves, unlinking the name when this was the last holder.
  void Close();

  int fd() const { return fd_; }
  void* address() const { return address_; }
  std::size_t size() const { return size_; }

 private:
  PosixSharedObject(std::string name, int fd, std::size_t size)
      : name_(std::move(name)), fd_(fd), size_(size) {}

  std::string name_;
  int fd_;
  std::size_t size_;
  void* address_ = nullptr;
};

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_POSIX_SHARED_OBJECT_H_
