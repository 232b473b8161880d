// The text helpers of the library, its tool and its tests: comparison of
// short texts (exact, or folding only A-Z) a 64-bit word at a time, the
// ASCII test of commands and answers and the widening of answers, the
// length of a narrow text, and the search of UTF-16 or narrow text for given
// code units. The search is the one that every command makes; it compares
// 128 bits at once where the processor can (SSE2, on every x86-64), one code
// unit at a time elsewhere. Either way each code unit is looked at once, or
// twice near the end of the text.
#ifndef VUVEZODEDUVER_COMMON_TEXT_HELPERS_H_
#define VUVEZODEDUVER_COMMON_TEXT_HELPERS_H_

#include <cstddef>
#include <cstdint>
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

namespace compare_detail {

template <typename Word, typename Char>
Word WordAt(const Char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// SameRun over words of one size, for n of at least one word.
template <typename Word, bool kFolded, typename Char>
bool SameWords(const Char* text, const Char* fold, const Char* want, std::size_t n) {
  constexpr std::size_t kStep = sizeof(Word) / sizeof(Char);
  const auto same = [&](std::size_t i) {
    Word t = WordAt<Word>(text + i);
    if constexpr (kFolded) t = static_cast<Word>(t | WordAt<Word>(fold + i));
    return t == WordAt<Word>(want + i);
  };
  for (std::size_t i = 0; i + kStep < n; i += kStep) {
    if (!same(i)) return false;
  }
  return same(n - kStep);
}

// Whether (text[i] | fold[i]) == want[i] for every i < n (no fold unless
// kFolded): 64-bit words while the run fills one, else 32-bit ones, the
// last overlapping the one before; unit by unit for a shorter run.
template <bool kFolded, typename Char>
bool SameRun(const Char* text, const Char* fold, const Char* want, std::size_t n) {
  if (n * sizeof(Char) >= 8) return SameWords<std::uint64_t, kFolded>(text, fold, want, n);
  if (n * sizeof(Char) >= 4) return SameWords<std::uint32_t, kFolded>(text, fold, want, n);
  for (std::size_t i = 0; i < n; ++i) {
    Char t = text[i];
    if constexpr (kFolded) t = static_cast<Char>(t | fold[i]);
    if (t != want[i]) return false;
  }
  return true;
}

}  // namespace compare_detail

// Whether `a` and `b` hold the same units.
template <typename Char>
bool SameText(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  return a.size() == b.size() &&
         compare_detail::SameRun<false>(a.data(), static_cast<const Char*>(nullptr), b.data(),
                                        a.size());
}

// An ASCII literal of at most Capacity characters, prepared for comparing
// texts of `Char` with it ignoring the case of A-Z: a unit t matches the
// literal's unit when (t | fold) == lower, fold being 0x20 for a letter and
// 0 otherwise. Units outside ASCII match nothing.
template <typename Char, std::size_t Capacity>
class FoldedLiteral {
 public:
  constexpr FoldedLiteral() = default;
  constexpr explicit FoldedLiteral(std::string_view literal) : size_(literal.size()) {
    for (std::size_t i = 0; i < size_; ++i) {
      const char lower = ToAsciiLower(literal[i]);
      lower_[i] = static_cast<Char>(lower);
      fold_[i] = (lower >= 'a' && lower <= 'z') ? Char(0x20) : Char(0);
    }
  }

  bool Matches(std::basic_string_view<Char> text) const {
    return text.size() == size_ && compare_detail::SameRun<true>(text.data(), fold_, lower_, size_);
  }

 private:
  std::size_t size_ = 0;
  Char lower_[Capacity] = {};
  Char fold_[Capacity] = {};
};

// The number of bytes at the start of `text` below 0x80. With SSE2 four
// blocks of sixteen are tested together while none is above, then one block
// at a time, the last overlapping the ones before; a shorter text, or any
// without SSE2, eight bytes at a time.
inline std::size_t AsciiPrefixLength(std::string_view text) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    const auto load = [p](std::size_t at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    };
    for (; i + 64 <= n; i += 64) {
      const __m128i any = _mm_or_si128(_mm_or_si128(load(i), load(i + 16)),
                                       _mm_or_si128(load(i + 32), load(i + 48)));
      if (_mm_movemask_epi8(any) != 0) break;
    }
    for (; i + 16 <= n; i += 16) {
      if (const int high = _mm_movemask_epi8(load(i))) {
        return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
      }
    }
    if (i == n) return n;
    // Every byte before i is ASCII, so the first one above lies at i or later.
    const int high = _mm_movemask_epi8(load(n - 16));
    return high == 0 ? n : n - 16 + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
  }
#endif
  // Words of eight bytes (with SSE2 only for texts shorter than sixteen),
  // the last overlapping the ones before; only the word that holds a byte
  // above is looked at byte by byte.
  const auto above = [p](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, p + at, sizeof word);
    return (word & 0x8080808080808080u) != 0;
  };
  if (n >= 8) {
    while (i + 8 <= n && !above(i)) i += 8;
    if (i + 8 > n && !above(n - 8)) return n;
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  }
  return n;
}

// Whether every byte of `text` is below 0x80.
inline bool IsAscii(std::string_view text) { return AsciiPrefixLength(text) == text.size(); }

// Each byte of the ASCII `text` becomes the code unit of the same number at
// out[0..text.size()); with SSE2 sixteen at a time, the last sixteen
// overlapping the ones before (eight for a shorter text).
inline void WidenAscii(std::string_view ascii, WideChar* out) {
  const std::size_t n = ascii.size();
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  if (n >= 16) {
    const auto widen16 = [&](std::size_t i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ascii.data() + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    };
    for (std::size_t i = 0; i + 16 < n; i += 16) widen16(i);
    widen16(n - 16);
    return;
  }
  if (n >= 8) {
    const auto widen8 = [&](std::size_t i) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ascii.data() + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    };
    widen8(0);
    widen8(n - 8);
    return;
  }
#endif
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<WideChar>(ascii[i]);
}

// The number of bytes before the first zero byte of text[0..n), or n.
inline std::size_t TextLength(const char* text, std::size_t n) {
  const void* const zero = n != 0 ? std::memchr(text, 0, n) : nullptr;
  return zero == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(zero) - text);
}

namespace scan_detail {

template <auto... Units, typename Char>
bool IsOneOf(Char c) {
  return ((c == static_cast<Char>(Units)) || ...);
}

#if defined(__SSE2__)
// One bit per byte of the kBytes (16, 8 or 4) at `p` (bits 2i and 2i + 1
// for a unit i of two bytes) that belongs to a unit that is one of `Units`.
template <std::size_t kBytes, typename Char, auto... Units>
unsigned MaskOf(const Char* p) {
  __m128i chunk;
  if constexpr (kBytes == 16) {
    chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  } else if constexpr (kBytes == 8) {
    chunk = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  } else {
    static_assert(kBytes == 4);
    int word;
    std::memcpy(&word, p, sizeof word);
    chunk = _mm_cvtsi32_si128(word);
  }
  __m128i hits = _mm_setzero_si128();
  if constexpr (sizeof(Char) == 1) {
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(Units))))),
     ...);
  } else {
    ((hits = _mm_or_si128(
          hits, _mm_cmpeq_epi16(chunk, _mm_set1_epi16(static_cast<short>(Units))))),
     ...);
  }
  // The bytes above kBytes were loaded as zeros.
  return static_cast<unsigned>(_mm_movemask_epi8(hits)) & ((1u << kBytes) - 1);
}

// The first position of one of `Units` in the kBytes at `p`, or nullptr.
template <std::size_t kBytes, auto... Units, typename Char>
const Char* FirstInBlock(const Char* p) {
  const unsigned mask = MaskOf<kBytes, Char, Units...>(p);
  return mask != 0 ? p + __builtin_ctz(mask) / sizeof(Char) : nullptr;
}

// FirstInBlock over [p, end), which holds at least kBytes and less than
// 2 * kBytes: a block at its start and one ending at its end.
template <std::size_t kBytes, auto... Units, typename Char>
const Char* FirstInTwoBlocks(const Char* p, const Char* const end) {
  if (const Char* at = FirstInBlock<kBytes, Units...>(p)) return at;
  const Char* at = FirstInBlock<kBytes, Units...>(end - kBytes / sizeof(Char));
  return at != nullptr ? at : end;
}
#endif

}  // namespace scan_detail

// The first position in [p, end) that holds one of `Units`, or `end`: UTF-16
// code units, or the bytes of an ASCII-compatible text. With SSE2 a block
// of sixteen bytes at a time; what is left after the last whole block is
// looked at in one more block ending at `end` (its part before it holds
// none of `Units`), and a text shorter than one block in two blocks of
// eight or four bytes, from its start and to its end.
template <auto... Units, typename Char>
const Char* FindFirstOf(const Char* p, const Char* const end) {
#if defined(__SSE2__)
  constexpr std::ptrdiff_t kStep = 16 / sizeof(Char);
  if (end - p >= kStep) {
    for (; end - p >= kStep; p += kStep) {
      if (const Char* at = scan_detail::FirstInBlock<16, Units...>(p)) return at;
    }
    if (p == end) return end;
    const Char* at = scan_detail::FirstInBlock<16, Units...>(end - kStep);
    return at != nullptr ? at : end;
  }
  const std::size_t bytes = static_cast<std::size_t>(end - p) * sizeof(Char);
  if (bytes >= 8) return scan_detail::FirstInTwoBlocks<8, Units...>(p, end);
  if (bytes >= 4) return scan_detail::FirstInTwoBlocks<4, Units...>(p, end);
#endif
  for (; p != end; ++p) {
    if (scan_detail::IsOneOf<Units...>(*p)) return p;
  }
  return end;
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_TEXT_HELPERS_H_
