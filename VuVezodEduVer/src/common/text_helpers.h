// The text helpers of the library, its tool and its tests: comparison that
// folds only A-Z, the length of a narrow text, and the search of UTF-16
// text for given code units. The search is the one that a long command
// makes; it compares eight code units at a time where the processor
// compares 128 bits at once (SSE2, on every x86-64), one at a time
// elsewhere. Either way each code unit is looked at once.
#ifndef VUVEZODEDUVER_COMMON_TEXT_HELPERS_H_
#define VUVEZODEDUVER_COMMON_TEXT_HELPERS_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/wide_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VuVezodEduVer {

template <typename Char>
constexpr Char ToAsciiLower(Char c) {
  return (c >= Char('A') && c <= Char('Z')) ? Char(c - Char('A') + Char('a')) : c;
}

// Whether the whole of `text` (narrow or wide) is the ASCII `literal`,
// treating A-Z as a-z; letters outside ASCII match only themselves.
template <typename Char>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> text,
                                       std::string_view literal) {
  if (text.size() != literal.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Char expected = Char(literal[i]);
    if (text[i] != expected && ToAsciiLower(text[i]) != ToAsciiLower(expected)) return false;
  }
  return true;
}

// The number of bytes before the first zero byte of text[0..n), or n.
inline std::size_t TextLength(const char* text, std::size_t n) {
  const void* const zero = n != 0 ? std::memchr(text, 0, n) : nullptr;
  return zero == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(zero) - text);
}

namespace scan_detail {

template <WideChar... Units>
bool IsOneOf(WideChar c) {
  return ((c == Units) || ...);
}

#if defined(__SSE2__)
// One bit per code unit of the eight at `p` (bit 2i for unit i) that is one
// of `Units`.
template <WideChar... Units>
unsigned MaskOf(const WideChar* p) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(
        hits, _mm_cmpeq_epi16(chunk, _mm_set1_epi16(static_cast<short>(Units))))),
   ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hits)) & 0x5555u;
}
#endif

}  // namespace scan_detail

// The first position in [p, end) that holds one of `Units`, or `end`.
template <WideChar... Units>
const WideChar* FindFirstOf(const WideChar* p, const WideChar* const end) {
#if defined(__SSE2__)
  for (; end - p >= 8; p += 8) {
    if (const unsigned mask = scan_detail::MaskOf<Units...>(p)) {
      return p + __builtin_ctz(mask) / 2;
    }
  }
#endif
  for (; p != end; ++p) {
    if (scan_detail::IsOneOf<Units...>(*p)) return p;
  }
  return end;
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_TEXT_HELPERS_H_
