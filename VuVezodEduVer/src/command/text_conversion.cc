#include "command/text_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Both code pages are ASCII supersets: bytes below 0x80 stand for
// themselves, so pure ASCII needs no converter. Eight bytes are tested at a
// time, the last eight overlapping the ones before; the answers are short,
// and this halves their decoding against a byte loop.
bool IsAscii(std::string_view text) {
  const std::size_t n = text.size();
  if (n < 8) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }
  const auto word = [&text](std::size_t i) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, sizeof w);
    return w;
  };
  std::uint64_t any = word(n - 8);
  for (std::size_t i = 0; i + 8 < n; i += 8) any |= word(i);
  return (any & 0x8080808080808080u) == 0;
}

// Each ASCII byte becomes the code unit of the same number; with SSE2 eight
// at a time, the last eight overlapping the ones before.
void Widen(std::string_view ascii, WideChar* out) {
#if defined(__SSE2__)
  const std::size_t n = ascii.size();
  if (n >= 8) {
    const auto widen8 = [&](std::size_t i) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ascii.data() + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                       _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    };
    for (std::size_t i = 0; i + 8 < n; i += 8) widen8(i);
    widen8(n - 8);
    return;
  }
#endif
  std::copy(ascii.begin(), ascii.end(), out);
}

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

std::size_t DecodeText(platform::Platform& platform, std::string_view text, int code_page,
                       WideChar* out) {
  if (IsAscii(text)) {
    Widen(text, out);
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
