#include "direct_segment.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "command/text_conversion.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer::bench {

using platform::WaitOutcome;

DirectSegment::DirectSegment() : platform_(platform::NativePlatform()) {
  mapping_ = platform_.CreateNamedMapping(kMappingName, kSegmentSize).handle;
  if (mapping_ == nullptr) return;
  view_ = static_cast<char*>(platform_.MapView(mapping_, kSegmentSize).address);
  if (view_ == nullptr) return;
  mutex_ = platform_.CreateNamedMutex(kMutexName).handle;
}

DirectSegment::~DirectSegment() {
  if (mutex_ != nullptr) platform_.Close(mutex_);
  if (view_ != nullptr) platform_.UnmapView(view_);
  if (mapping_ != nullptr) platform_.Close(mapping_);
}

bool DirectSegment::Lock() {
  const WaitOutcome outcome = platform_.Wait(mutex_, kLockWaitMs);
  return outcome == WaitOutcome::kAcquired || outcome == WaitOutcome::kAbandoned;
}

bool DirectSegment::Read(std::size_t offset, std::size_t width, std::string& narrow,
                         WideText& wide) {
  if (!Lock()) return false;
  const char* field = view_ + offset;
  narrow.assign(field, strnlen(field, width));
  Decode(narrow, wide);
  platform_.Release(mutex_);
  return true;
}

bool DirectSegment::WriteText(std::size_t offset, std::size_t width, const std::string& text) {
  if (!Lock()) return false;
  char* field = view_ + offset;
  std::memset(field, 0, width);
  std::strncpy(field, text.c_str(), width - 1);
  platform_.Release(mutex_);
  return true;
}

bool DirectSegment::WriteSwitch(std::size_t flag_offset, std::size_t switch_offset,
                                char value) {
  if (!Lock()) return false;
  const std::uint32_t set = 1;
  std::memcpy(view_ + flag_offset, &set, sizeof set);
  view_[switch_offset + 1] = '\0';
  view_[switch_offset] = value;
  platform_.Release(mutex_);
  return true;
}

// ASCII is widened as it is; anything else goes to the platform's decoder
// in one call, into a buffer that fits any field of up to 1024 bytes.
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
  WideChar units[1025];
  const int n = platform_.Decode(kCodePageGb18030, narrow.c_str(), units, 1025);
  wide.assign(units, n > 0 ? static_cast<std::size_t>(n - 1) : 0);
}

}  // namespace VuVezodEduVer::bench
