// The length of a narrow text up to its first zero byte: eight bytes at a
// time for short texts, where that is cheaper than a call of the C library's
// search, which takes the long ones.
#ifndef VUVEZODEDUVER_COMMON_TEXT_LENGTH_H_
#define VUVEZODEDUVER_COMMON_TEXT_LENGTH_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace VuVezodEduVer {

// The top bit of each zero byte of `word` (in memory order, little-endian).
// Bytes above a zero may be flagged too, so only the lowest flag is certain.
template <typename Word>
Word ZeroByteFlags(Word word) {
  constexpr Word kLow = static_cast<Word>(0x0101010101010101u);
  constexpr Word kHigh = static_cast<Word>(0x8080808080808080u);
  return static_cast<Word>((word - kLow) & ~word & kHigh);
}

// The place of the first zero byte that `flags` (nonzero) shows.
inline std::size_t FirstZeroByte(std::uint64_t flags) {
  return static_cast<std::size_t>(__builtin_ctzll(flags)) / 8;
}

namespace text_length_detail {

// TextLength for n of at least one Word.
template <typename Word>
std::size_t Words(const char* text, std::size_t n) {
  const auto zeros = [text](std::size_t i) {
    Word word;
    std::memcpy(&word, text + i, sizeof word);
    return ZeroByteFlags(word);
  };
  for (std::size_t i = 0; i + sizeof(Word) < n; i += sizeof(Word)) {
    if (const Word flags = zeros(i)) return i + FirstZeroByte(flags);
  }
  const Word flags = zeros(n - sizeof(Word));
  return flags != 0 ? n - sizeof(Word) + FirstZeroByte(flags) : n;
}

}  // namespace text_length_detail

// The number of bytes before the first zero byte of text[0..n), or n: in
// 64-bit words, or 32-bit ones for fewer than eight bytes, the last word
// overlapping the one before.
inline std::size_t TextLength(const char* text, std::size_t n) {
  constexpr std::size_t kShort = 32;
  if (n > kShort) {
    const void* zero = std::memchr(text, 0, n);
    return zero == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(zero) - text);
  }
  if (n >= 8) return text_length_detail::Words<std::uint64_t>(text, n);
  if (n >= 4) return text_length_detail::Words<std::uint32_t>(text, n);
  std::size_t i = 0;
  while (i < n && text[i] != '\0') ++i;
  return i;
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_TEXT_LENGTH_H_
