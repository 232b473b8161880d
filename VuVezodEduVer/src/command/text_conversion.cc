#include "command/text_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/text_length.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VuVezodEduVer {

namespace {

// Both code pages are ASCII supersets: bytes below 0x80 stand for
// themselves, so pure ASCII needs no converter. Eight bytes are tested at a
// time, the last eight overlapping the ones before.
bool IsAscii(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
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
  return (any & kHighBits) == 0;
}

// Each ASCII byte becomes the code unit of the same number; with SSE2 eight
// at a time, the last eight overlapping the ones before.
void Widen(std::string_view ascii, WideChar* out) {
#if defined(__SSE2__)
  const std::size_t n = ascii.size();
  if (n >= 8) {
    const auto widen8 = [&](std::size_t i) {
      const __m128i bytes =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ascii.data() + i));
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
  DecodeText(platform, text.substr(0, TextLength(text.data(), text.size())), code_page, out);
}

void DecodeText(platform::Platform& platform, std::string_view text, int code_page,
                WideText& out) {
  if (IsAscii(text)) {
    if (out.size() != text.size()) out.resize(text.size());
    Widen(text, out.data());
    return;
  }
  platform.Decode(code_page, text, out);
}

}  // namespace VuVezodEduVer
