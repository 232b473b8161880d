#include "command/text_conversion.h"

#include <algorithm>

namespace VuVezodEduVer {

namespace {

// Both code pages are ASCII supersets: bytes below 0x80 stand for
// themselves, so pure ASCII needs no converter.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
}

}  // namespace

int SharedCodePage(platform::Platform& platform, CodePageCache& cache) {
  const int cached = cache.load(std::memory_order_acquire);
  if (cached != -1) return cached;
  const platform::CodePageProbe probe = platform.ProbeCodePage(kCodePageGb18030);
  const int chosen =
      (!probe.offered && probe.failure.code == platform::kCodePageNotOffered)
          ? kCodePageGbk
          : kCodePageGb18030;
  cache.store(chosen, std::memory_order_release);
  return chosen;
}

void NarrowToWide(platform::Platform& platform, std::string_view text,
                  int code_page, WideText& out) {
  text = text.substr(0, text.find('\0'));
  if (IsAscii(text)) {
    out.resize(text.size());
    std::copy(text.begin(), text.end(), out.begin());
    return;
  }
  platform.Decode(code_page, text, out);
}

}  // namespace VuVezodEduVer
