#include "command/text_conversion.h"

#include <algorithm>
#include <cstring>

#include "common/text_helpers.h"
#include "common/utf8.h"

namespace VuVezodEduVer {

namespace {

// A fixed buffer that takes UTF-8 bytes with +=, for AppendUtf16AsUtf8.
class Utf8Out {
 public:
  explicit Utf8Out(char* out) : out_(out), next_(out) {}
  Utf8Out& operator+=(char c) {
    *next_++ = c;
    return *this;
  }
  std::size_t size() const { return static_cast<std::size_t>(next_ - out_); }

 private:
  char* out_;
  char* next_;
};

}  // namespace

int SharedCodePage(platform::Platform& platform, CodePageCache& cache) {
  const int cached = cache.load(std::memory_order_acquire);
  if (cached != -1) return cached;
  const platform::CodePageProbe probe = platform.ProbeCodePage(kCodePageGb18030);
  const bool gbk = !probe.offered && probe.failure.code == platform::kCodePageNotOffered;
  if (gbk) platform.ProbeCodePage(kCodePageGbk);
  const int chosen = gbk ? kCodePageGbk : kCodePageGb18030;
  cache.store(chosen, std::memory_order_release);
  return chosen;
}

// Both code pages are ASCII supersets: bytes below 0x80 stand for
// themselves, so pure ASCII needs no converter.
std::size_t DecodeText(platform::Platform& platform, std::string_view text, int code_page,
                       WideChar* out) {
  if (IsAscii(text)) {
    WidenAscii(text, out);
    return text.size();
  }
  return platform.Decode(code_page, text, out, text.size());
}

std::size_t DecodeTextToUtf8(platform::Platform& platform, std::string_view text,
                             int code_page, char* out) {
  if (IsAscii(text)) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return text.size();
  }
  WideChar wide[sizeof(SharedSegment::userState)];
  const std::size_t units =
      platform.Decode(code_page, text, wide, std::min(text.size(), std::size(wide)));
  Utf8Out utf8(out);
  AppendUtf16AsUtf8(utf8, WideView(wide, units));
  return utf8.size();
}

void DecodeText(platform::Platform& platform, std::string_view text, int code_page,
                WideText& out) {
  // Grown before it is written, so that a failure leaves it whole; then
  // decoded in place and cut to what the decoding gave.
  if (out.size() < text.size()) out.resize(text.size());
  out.resize(DecodeText(platform, text, code_page, out.data()));
}

void NarrowToWide(platform::Platform& platform, std::string_view text, int code_page,
                  WideText& out) {
  DecodeText(platform, text.substr(0, std::min(text.find('\0'), text.size())), code_page, out);
}

}  // namespace VuVezodEduVer
