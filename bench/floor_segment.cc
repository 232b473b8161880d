#include "floor_segment.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace VuVezodEduVer::bench {

namespace {

constexpr std::size_t kRecordSize = 1704;
constexpr std::size_t kLongestField = 1024;
constexpr long kWaitMs = 500;
constexpr const char* kNameVariable = "VVE_BENCH_FLOOR";

}  // namespace

struct FloorSegment::Shared {
  pthread_mutex_t mutex;
  alignas(8) char record[kRecordSize];
  std::uint32_t journal_offset;  // the saved bytes' field; 0 when none
  std::uint32_t journal_size;
  char journal[kLongestField];
};

FloorSegment::FloorSegment() {
  const char* inherited = std::getenv(kNameVariable);
  creator_ = inherited == nullptr;
  name_ = creator_ ? "/vve-bench-floor-" + std::to_string(getpid()) : inherited;
  const int fd = shm_open(name_.c_str(), creator_ ? O_RDWR | O_CREAT | O_EXCL : O_RDWR, 0600);
  if (fd < 0) return;
  if (creator_ && ftruncate(fd, sizeof(Shared)) != 0) {
    close(fd);
    shm_unlink(name_.c_str());
    return;
  }
  void* address = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (address == MAP_FAILED) return;
  shared_ = static_cast<Shared*>(address);
  if (creator_) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&shared_->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    setenv(kNameVariable, name_.c_str(), 1);
  }
  decoder_ = iconv_open("UTF-16LE", "GB18030");
}

FloorSegment::~FloorSegment() {
  if (decoder_ != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder_);
  if (shared_ != nullptr) munmap(shared_, sizeof(Shared));
  if (creator_) {
    shm_unlink(name_.c_str());
    unsetenv(kNameVariable);
  }
}

bool FloorSegment::Lock(FloorLock lock) {
  int result = EBUSY;
  if (lock == FloorLock::kTryFirst) result = pthread_mutex_trylock(&shared_->mutex);
  if (result == EBUSY) {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_nsec += kWaitMs * 1000000L;
    deadline.tv_sec += deadline.tv_nsec / 1000000000L;
    deadline.tv_nsec %= 1000000000L;
    result = pthread_mutex_clocklock(&shared_->mutex, CLOCK_MONOTONIC, &deadline);
  }
  if (result == EOWNERDEAD) {
    pthread_mutex_consistent(&shared_->mutex);
    result = 0;
  }
  return result == 0;
}

void FloorSegment::Unlock() { pthread_mutex_unlock(&shared_->mutex); }

bool FloorSegment::Read(FloorLock lock, std::size_t offset, std::size_t width, WideText& wide) {
  char narrow[kLongestField];
  if (!Lock(lock)) return false;
  const char* field = shared_->record + offset;
  const std::size_t size = strnlen(field, width - 1);
  std::memcpy(narrow, field, size);
  Unlock();

  unsigned char high = 0;
  for (std::size_t i = 0; i < size; ++i) high |= static_cast<unsigned char>(narrow[i]);
  if (wide.size() < size) wide.resize(size);
  if (high < 0x80) {
    std::copy(narrow, narrow + size, wide.data());
    wide.resize(size);
    return true;
  }
  char* in = narrow;
  std::size_t in_left = size;
  char* out = reinterpret_cast<char*>(wide.data());
  std::size_t out_left = size * sizeof(WideText::value_type);
  iconv(decoder_, &in, &in_left, &out, &out_left);
  wide.resize(size - out_left / sizeof(WideText::value_type));
  return true;
}

bool FloorSegment::WriteText(FloorLock lock, std::size_t offset, std::size_t width,
                             std::string_view text, bool journal) {
  const std::size_t kept = strnlen(text.data(), std::min(text.size(), width - 1));
  if (!Lock(lock)) return false;
  char* field = shared_->record + offset;
  if (journal) {
    // The bytes that the store changes: the old text or the new, whichever
    // is longer, and a terminating zero.
    const std::size_t saved = std::min(std::max(strnlen(field, width), kept) + 1, width);
    std::memcpy(shared_->journal, field, saved);
    shared_->journal_size = static_cast<std::uint32_t>(saved);
    shared_->journal_offset = static_cast<std::uint32_t>(offset);
  }
  std::memcpy(field, text.data(), kept);
  std::memset(field + kept, 0, width - kept);
  if (journal) shared_->journal_offset = 0;
  Unlock();
  return true;
}

bool FloorSegment::WriteSwitch(FloorLock lock, std::size_t flag_offset, char value) {
  if (!Lock(lock)) return false;
  char* flag = shared_->record + flag_offset;
  const std::uint32_t set = 1;
  std::memcpy(flag, &set, sizeof set);
  flag[sizeof set + 1] = '\0';
  flag[sizeof set] = value;
  Unlock();
  return true;
}

}  // namespace VuVezodEduVer::bench
