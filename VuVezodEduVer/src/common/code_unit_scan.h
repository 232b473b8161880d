// Finding given code units in UTF-16 text, eight code units at a time where
// the processor compares 128 bits at once (SSE2, on every x86-64), one at a
// time elsewhere. Commands are short but may be megabytes long; either way
// each code unit is looked at once.
#ifndef VUVEZODEDUVER_COMMON_CODE_UNIT_SCAN_H_
#define VUVEZODEDUVER_COMMON_CODE_UNIT_SCAN_H_

#include "common/wide_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VuVezodEduVer {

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

#endif  // VUVEZODEDUVER_COMMON_CODE_UNIT_SCAN_H_
