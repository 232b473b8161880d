#include "floor_segment.h"

#include <emmintrin.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "floor_layout.h"

namespace VuVezodEduVer::bench {

namespace {

constexpr long kWaitMs = 500;

// Widens `n` bytes into out[0..n) if every one is below 0x80, testing and
// widening sixteen at a time in one pass (the last sixteen overlapping the
// ones before); false, with out[] partly written, at the first byte above.
bool WidenIfAscii(const char* in, std::size_t n, char16_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const auto widen16 = [&](std::size_t i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (_mm_movemask_epi8(bytes) != 0) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    return true;
  };
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      if (!widen16(i)) return false;
    }
    return widen16(n - 16);
  }
  if (n >= 8) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + n - 8));
    if (_mm_movemask_epi8(_mm_or_si128(low, high)) != 0) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 8), _mm_unpacklo_epi8(high, zero));
    return true;
  }
  unsigned char any = 0;
  for (std::size_t i = 0; i < n; ++i) {
    any |= static_cast<unsigned char>(in[i]);
    out[i] = static_cast<unsigned char>(in[i]);
  }
  return any < 0x80;
}

}  // namespace

struct FloorSegment::Shared : vve_floor_shared {};

FloorSegment::FloorSegment() {
  const char* inherited = std::getenv(kFloorNameVariable);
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
    setenv(kFloorNameVariable, name_.c_str(), 1);
  }
  decoder_ = iconv_open("UTF-16LE", "GB18030");
}

FloorSegment::~FloorSegment() {
  if (decoder_ != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder_);
  if (shared_ != nullptr) munmap(shared_, sizeof(Shared));
  if (creator_) {
    shm_unlink(name_.c_str());
    unsetenv(kFloorNameVariable);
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
  char narrow[VVE_FLOOR_LONGEST_FIELD];
  if (!Lock(lock)) return false;
  const char* field = shared_->record + offset;
  const std::size_t size = strnlen(field, width - 1);
  std::memcpy(narrow, field, size);
  Unlock();

  if (wide.size() < size) wide.resize(size);
  if (WidenIfAscii(narrow, size, wide.data())) {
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

bool FloorSegment::Touch(FloorLock lock) {
  if (!Lock(lock)) return false;
  Unlock();
  return true;
}

// The old bytes of the record at `offset` into the journal, the entry made
// full by its offset, stored last.
void FloorSegment::Save(std::size_t offset, std::size_t size) {
  std::memcpy(shared_->journal, shared_->record + offset, size);
  shared_->journal_size = static_cast<std::uint32_t>(size);
  __atomic_store_n(&shared_->journal_offset, static_cast<std::uint32_t>(offset),
                   __ATOMIC_RELEASE);
}

bool FloorSegment::WriteText(FloorLock lock, std::size_t offset, std::size_t width,
                             std::string_view text, bool journal) {
  const std::size_t kept = strnlen(text.data(), std::min(text.size(), width - 1));
  if (!Lock(lock)) return false;
  char* field = shared_->record + offset;
  if (journal) {
    // The bytes that the store changes: the old text or the new, whichever
    // is longer, and a terminating zero; the whole field, without looking
    // at the old text, when the new one fills it.
    const std::size_t changed =
        kept + 1 >= width ? width : std::min(std::max(strnlen(field, width), kept) + 1, width);
    Save(offset, changed);
  }
  std::memcpy(field, text.data(), kept);
  std::memset(field + kept, 0, width - kept);
  if (journal) __atomic_store_n(&shared_->journal_offset, 0u, __ATOMIC_RELEASE);
  Unlock();
  return true;
}

bool FloorSegment::WriteSwitch(FloorLock lock, std::size_t flag_offset, char value,
                               bool journal) {
  if (!Lock(lock)) return false;
  char* flag = shared_->record + flag_offset;
  if (journal) Save(flag_offset, 6);
  const std::uint32_t set = 1;
  std::memcpy(flag, &set, sizeof set);
  flag[sizeof set + 1] = '\0';
  flag[sizeof set] = value;
  if (journal) __atomic_store_n(&shared_->journal_offset, 0u, __ATOMIC_RELEASE);
  Unlock();
  return true;
}

}  // namespace VuVezodEduVer::bench
