/*
 * Reads and writes fields of the shared segment with little more than the mutex and a copy. Each
 * access takes the lock, turns its offset into a pointer with Bytes and releases the lock before
 * returning true; without the lock it touches nothing. Read also decodes before releasing, so
 * decoding lengthens the time others wait.
 */
#include "direct_segment.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "segment/shared_segment.h"

namespace VuVezodEduVer::bench {

namespace {

constexpr int kCodePageGb18030 = 54936;

}  // namespace

bool DirectSegment::Lock() {
  // An abandoned mutex now belongs to the caller as well, so it counts as locked and must be
  // released.
  const platform::WaitOutcome outcome = objects_.platform().Wait(objects_.mutex(), kLockWaitMs);
  return outcome == platform::WaitOutcome::kAcquired ||
         outcome == platform::WaitOutcome::kAbandoned;
}

void DirectSegment::Unlock() { objects_.platform().Release(objects_.mutex()); }

char* DirectSegment::Bytes(std::size_t offset) {
  return FieldBytes(*objects_.segment(), static_cast<std::uint32_t>(offset));
}

bool DirectSegment::Read(std::size_t offset, std::size_t width, std::string& narrow,
                         WideText& wide) {
  if (!Lock()) return false;
  const char* field = Bytes(offset);
  narrow.assign(field, strnlen(field, width));
  Decode(narrow, wide);
  Unlock();
  return true;
}

bool DirectSegment::WriteText(std::size_t offset, std::size_t width, const std::string& text) {
  if (!Lock()) return false;
  char* field = Bytes(offset);
  std::memset(field, 0, width);
  std::strncpy(field, text.c_str(), width - 1);
  Unlock();
  return true;
}

bool DirectSegment::WriteSwitch(std::size_t flag_offset, char value) {
  if (!Lock()) return false;
  char* flag = Bytes(flag_offset);
  const std::uint32_t set = 1;
  std::memcpy(flag, &set, sizeof set);
  flag[sizeof set + 1] = '\0';
  flag[sizeof set] = value;
  Unlock();
  return true;
}

// ASCII is widened as it is; anything else goes to the platform's decoder
// in one call.
void DirectSegment::Decode(const std::string& narrow, WideText& wide) {
  const bool ascii = std::all_of(narrow.begin(), narrow.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
  if (ascii) {
    // In place: assign() from char iterators would build a temporary.
    wide.resize(narrow.size());
    std::copy(narrow.begin(), narrow.end(), wide.begin());
    return;
  }
  // One unit per byte is room enough, as GB18030 text has no fewer bytes than UTF-16 units. Nine
  // two-byte characters get 18 units, and the second resize trims them to the 9 decoded.
  wide.resize(narrow.size());
  wide.resize(objects_.platform().Decode(kCodePageGb18030, narrow, wide.data(), wide.size()));
}

}  // namespace VuVezodEduVer::bench
