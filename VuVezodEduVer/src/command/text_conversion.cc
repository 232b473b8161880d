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

// The platform decodes zero-terminated texts; the fields of the segment fit
// the buffer on the stack.
class Terminated {
 public:
  explicit Terminated(std::string_view text) {
    if (text.size() < sizeof small_) {
      text.copy(small_, text.size());
      small_[text.size()] = '\0';
    } else {
      large_.assign(text);
    }
  }
  const char* c_str() const { return large_.empty() ? small_ : large_.c_str(); }

 private:
  char small_[1025];
  std::string large_;
};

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
  const Terminated terminated(text);
  const int needed = platform.Decode(code_page, terminated.c_str(), nullptr, 0);
  if (needed <= 0) {
    out.clear();
    return;
  }
  out.assign(static_cast<std::size_t>(needed) + 1, WideChar(0));
  platform.Decode(code_page, terminated.c_str(), out.data(), needed);
  out.resize(out.find(WideChar(0)));
}

}  // namespace VuVezodEduVer
