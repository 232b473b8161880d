#include "command/text_conversion.h"

#include <algorithm>
#include <cstring>

namespace VuVezodEduVer {

namespace {

// Both code pages are ASCII supersets: bytes below 0x80 stand for
// themselves, so pure ASCII needs no converter.
bool IsAscii(const char* text, std::size_t length) {
  return std::all_of(text, text + length, [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
}

}  // namespace

int SharedCodePage(platform::Platform& platform, CodePageCache& cache) {
  const int cached = cache.load(std::memory_order_acquire);
  if (cached != -1) return cached;
  const platform::CodePageProbe probe = platform.ProbeCodePage(kCodePageGb18030);
  const int chosen =
      (!probe.offered && probe.error == platform::kCodePageNotOffered)
          ? kCodePageGbk
          : kCodePageGb18030;
  cache.store(chosen, std::memory_order_release);
  return chosen;
}

WideText NarrowToWide(platform::Platform& platform, const std::string& text,
                      int code_page) {
  const char* bytes = text.c_str();
  const std::size_t length = std::strlen(bytes);
  if (IsAscii(bytes, length)) return WideText(bytes, bytes + length);

  const int needed = platform.Decode(code_page, bytes, nullptr, 0);
  if (needed <= 0) return WideText();
  WideText result(static_cast<std::size_t>(needed) + 1, WideChar(0));
  platform.Decode(code_page, bytes, result.data(), needed);
  result.resize(result.find(WideChar(0)));
  return result;
}

}  // namespace VuVezodEduVer
