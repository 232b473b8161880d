#include "platform/linux/posix_mutex_object.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace VuVezodEduVer::platform {

namespace {

constexpr std::uint32_t kMagic = 0x4d455656;  // "VVEM" little-endian
static_assert(sizeof(MutexHeader) <= kMutexOffset);

}  // namespace

// The PID namespace is looked up on each attach: a process does not move,
// but its children made after unshare(CLONE_NEWPID) inherit its memory and
// not its namespace.
MutexHeader MutexHeaderOfThisProcess() {
  MutexHeader header = {};
  header.magic = kMagic;
  header.version = kMutexHeaderVersion;
  header.pointer_bits = static_cast<std::uint32_t>(8 * sizeof(void*));
  header.mutex_size = static_cast<std::uint32_t>(sizeof(pthread_mutex_t));
  struct stat st;
  if (stat("/proc/self/ns/pid", &st) == 0) {
    header.pid_namespace_device = static_cast<std::uint64_t>(st.st_dev);
    header.pid_namespace_inode = static_cast<std::uint64_t>(st.st_ino);
  }
  return header;
}

namespace {

// Recursive like a Windows mutex, robust so that an owner's death is seen by
// the next waiter, and shared between processes.
int MakeMutex(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attributes;
  int error = pthread_mutexattr_init(&attributes);
  if (error != 0) return error;
  error = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  if (error == 0) error = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  if (error == 0) error = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  if (error == 0) error = pthread_mutex_init(mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  return error;
}

int Initialize(void* object) {
  const MutexHeader header = MutexHeaderOfThisProcess();
  if (header.pid_namespace_inode == 0) return EXDEV;
  std::memcpy(object, &header, sizeof header);
  return MakeMutex(MutexIn(object));
}

// The C library's word for the kind of a mutex (type, robust, shared,
// protocol), which it never changes after initialising the mutex.
int KindOf(const pthread_mutex_t& mutex) { return mutex.__data.__kind; }

// The kind of the mutex that Initialize makes.
int KindOfOurs() {
  static const int kind = [] {
    pthread_mutex_t mutex;
    if (MakeMutex(&mutex) != 0) return -1;
    const int made = KindOf(mutex);
    pthread_mutex_destroy(&mutex);
    return made;
  }();
  return kind;
}

int Check(const void* object, char* why, std::size_t why_size) {
  MutexHeader found;
  std::memcpy(&found, object, sizeof found);
  const MutexHeader mine = MutexHeaderOfThisProcess();
  if (found.magic != mine.magic) {
    std::snprintf(why, why_size, "no mutex header of version %u", kMutexHeaderVersion);
    return EPROTO;
  }
  if (found.version != mine.version) {
    std::snprintf(why, why_size,
                  "mutex header version %u (another release of the library); "
                  "this one needs version %u",
                  found.version, kMutexHeaderVersion);
    return EPROTO;
  }
  if (found.pointer_bits != mine.pointer_bits || found.mutex_size != mine.mutex_size) {
    std::snprintf(why, why_size,
                  "made by a %u-bit process (pthread_mutex_t of %u bytes); this one is %u-bit",
                  found.pointer_bits, found.mutex_size, mine.pointer_bits);
    return EPROTO;
  }
  if (mine.pid_namespace_inode == 0) {
    std::snprintf(why, why_size, "%s", kPidNamespaceUnknown);
    return EXDEV;
  }
  if (found.pid_namespace_device != mine.pid_namespace_device ||
      found.pid_namespace_inode != mine.pid_namespace_inode) {
    std::snprintf(why, why_size, "made in PID namespace pid:[%llu]; this process is in pid:[%llu]",
                  static_cast<unsigned long long>(found.pid_namespace_inode),
                  static_cast<unsigned long long>(mine.pid_namespace_inode));
    return EXDEV;
  }
  pthread_mutex_t found_mutex;
  std::memcpy(&found_mutex, static_cast<const unsigned char*>(object) + kMutexOffset,
              sizeof found_mutex);
  if (KindOf(found_mutex) != KindOfOurs()) {
    std::snprintf(why, why_size,
                  "its mutex is of another kind (kind word 0x%x; this library makes 0x%x, "
                  "robust and recursive, without priority inheritance)",
                  static_cast<unsigned>(KindOf(found_mutex)),
                  static_cast<unsigned>(KindOfOurs()));
    return EPROTO;
  }
  return 0;
}

// Only a header of a version with the journal says that the journal is
// where this library keeps it (version 2, of the release before, keeps it
// alike: its last writer's death is mended too); what a process killed
// while rebuilding left is no journal.
void Settle(void* object, unsigned char* record, std::size_t record_size) {
  MutexHeader found;
  std::memcpy(&found, object, sizeof found);
  if (found.magic != kMagic || found.version < kFirstJournalVersion ||
      found.version > kMutexHeaderVersion) {
    return;
  }
  ReplayRollbackJournal(*JournalIn(object), record, record_size);
}

}  // namespace

const PosixSharedObject::Content kMutexContent = {sizeof(MutexHeader), kJournalOffset, &Initialize,
                                                  &Check, &Settle};
static_assert(kJournalOffset <= PosixSharedObject::kLargestHeader);
static_assert(kMutexObjectSize <= PosixSharedObject::kLargestSettled);

}  // namespace VuVezodEduVer::platform
