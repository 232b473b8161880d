// The named mutex's object on POSIX: a header that says who can share the
// mutex, then a process-shared, robust, recursive pthread mutex.
//
// A robust mutex records its owner as a thread ID of one PID namespace, and
// its layout depends on the word size, so only processes that agree on both
// can share it. The header, written once by the process that makes the
// object, records them; a process that does not match is refused.
//   offset  0  u32  magic "VVEM" (0x4d455656)
//   offset  4  u32  header version, 1
//   offset  8  u32  bits of a pointer (32 or 64)
//   offset 12  u32  sizeof(pthread_mutex_t)
//   offset 16  u64  st_dev of /proc/self/ns/pid (0 when it cannot be read)
//   offset 24  u64  st_ino of /proc/self/ns/pid (0 when it cannot be read)
//   offset 32  zero up to offset 64
//   offset 64  the pthread_mutex_t
#ifndef VUVEZODEDUVER_PLATFORM_POSIX_MUTEX_OBJECT_H_
#define VUVEZODEDUVER_PLATFORM_POSIX_MUTEX_OBJECT_H_

#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "platform/posix_shared_object.h"

namespace VuVezodEduVer::platform {

struct MutexHeader {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint32_t pointer_bits;
  std::uint32_t mutex_size;
  std::uint64_t pid_namespace_device;
  std::uint64_t pid_namespace_inode;
};

// The header this process writes, and must find to share the mutex.
MutexHeader MutexHeaderOfThisProcess();

inline constexpr std::size_t kMutexOffset = 64;
inline constexpr std::size_t kMutexObjectSize = kMutexOffset + sizeof(pthread_mutex_t);

// Writes the header for this process and initialises the mutex.
extern const PosixSharedObject::Content kMutexContent;

inline pthread_mutex_t* MutexIn(void* object) {
  return reinterpret_cast<pthread_mutex_t*>(static_cast<unsigned char*>(object) + kMutexOffset);
}

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_POSIX_MUTEX_OBJECT_H_
