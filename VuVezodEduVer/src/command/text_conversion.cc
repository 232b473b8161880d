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

std::size_t NarrowToWide(platform::Platform& platform, std::string_view text,
                         int code_page, WideChar* out, std::size_t capacity) {
  text = text.substr(0, text.find('\0'));
  if (IsAscii(text)) {
    if (text.size() >= capacity) return text.size();
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = WideChar(0);
    return text.size();
  }
  const Terminated terminated(text);
  const int needed = platform.Decode(code_page, terminated.c_str(), nullptr, 0);
  if (needed <= 0) {  // a failed decoding is the empty text
    if (capacity > 0) out[0] = WideChar(0);
    return 0;
  }
  const std::size_t length = static_cast<std::size_t>(needed) - 1;
  if (length >= capacity) return length;
  out[0] = WideChar(0);
  if (platform.Decode(code_page, terminated.c_str(), out, needed) <= 0) return 0;
  // The text ends at the decoder's terminator, wherever it put it.
  const std::size_t written =
      static_cast<std::size_t>(std::find(out, out + length, WideChar(0)) - out);
  out[written] = WideChar(0);
  return written;
}

void NarrowToWide(platform::Platform& platform, std::string_view text,
                  int code_page, WideText& out) {
  // Every field of the segment decodes into the buffer on the stack; only a
  // longer text is decoded a second time, straight into `out`.
  WideChar buffer[kAnswerCapacity];
  const std::size_t length =
      NarrowToWide(platform, text, code_page, buffer, kAnswerCapacity);
  if (length < kAnswerCapacity) {
    out.assign(buffer, length);
    return;
  }
  WideText decoded(length + 1, WideChar(0));
  decoded.resize(NarrowToWide(platform, text, code_page, decoded.data(), length + 1));
  out.swap(decoded);
}

}  // namespace VuVezodEduVer
