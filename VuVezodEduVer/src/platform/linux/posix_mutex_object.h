// The named mutex's object on POSIX: a header that says who can share the
// mutex, a process-shared, robust, recursive pthread mutex, and the rollback
// journal of the writes made under it (rollback_journal.h).
//
// A robust mutex records its owner as a thread ID of one PID namespace, and
// its layout depends on the word size, so only processes that agree on both
// can share it. The header, written once by the process that makes the
// object, records them; a process that does not match is refused.
//   offset  0  u32  magic "VVEM" (0x4d455656)
//   offset  4  u32  header version, 3 (version 1 had no journal; version 2
//                   holders kept no lock on the mapping's mutex-holder byte)
//   offset  8  u32  bits of a pointer (32 or 64)
//   offset 12  u32  sizeof(pthread_mutex_t)
//   offset 16  u64  st_dev of /proc/self/ns/pid
//   offset 24  u64  st_ino of /proc/self/ns/pid
//   offset 32  zero up to offset 64
//   offset 64  the pthread_mutex_t, zero after it up to offset 128
//   offset 128 the rollback journal, 1040 bytes, to the end (offset 1168)
// A process that finds another header version refuses the object: a
// library without the journal would leave entries that this one would
// later put back over newer values, and one that does not lock the
// mapping's mutex-holder byte (posix_shared_object.h) would be taken for a
// holder of another segment. A mutex of another kind (priority
// inheritance, not robust, not recursive) is refused too: the C library
// would abort in it. A process that cannot read /proc/self/ns/pid (no /proc
// mounted) cannot tell whether it shares a namespace with anyone: it is
// refused the mutex, and so is an object whose header has no namespace.
#ifndef VUVEZODEDUVER_PLATFORM_POSIX_MUTEX_OBJECT_H_
#define VUVEZODEDUVER_PLATFORM_POSIX_MUTEX_OBJECT_H_

#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "platform/linux/posix_shared_object.h"
#include "platform/rollback_journal.h"

namespace VuVezodEduVer::platform {

struct MutexHeader {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint32_t pointer_bits;
  std::uint32_t mutex_size;
  std::uint64_t pid_namespace_device;
  std::uint64_t pid_namespace_inode;
};

// The header this process writes, and must find to share the mutex; its
// namespace fields are 0 where this process cannot read its namespace.
MutexHeader MutexHeaderOfThisProcess();

// Why a process whose header has no namespace is refused.
inline constexpr char kPidNamespaceUnknown[] =
    "this process cannot read /proc/self/ns/pid: mount /proc";

inline constexpr std::uint32_t kMutexHeaderVersion = 3;
// The first version with the journal, in this layout at kJournalOffset.
inline constexpr std::uint32_t kFirstJournalVersion = 2;
inline constexpr std::size_t kMutexOffset = 64;
inline constexpr std::size_t kJournalOffset = 128;
inline constexpr std::size_t kMutexObjectSize = kJournalOffset + sizeof(RollbackJournal);
static_assert(kMutexOffset + sizeof(pthread_mutex_t) <= kJournalOffset);

// Writes the header for this process and initialises the mutex; checks the
// header and the mutex's kind; settles a full journal into the record.
extern const PosixSharedObject::Content kMutexContent;

inline pthread_mutex_t* MutexIn(void* object) {
  return reinterpret_cast<pthread_mutex_t*>(static_cast<unsigned char*>(object) + kMutexOffset);
}

inline RollbackJournal* JournalIn(void* object) {
  return reinterpret_cast<RollbackJournal*>(static_cast<unsigned char*>(object) + kJournalOffset);
}

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_POSIX_MUTEX_OBJECT_H_
