// Comparing runs of text units (bytes or UTF-16 code units) a 64-bit word at
// a time. A run whose length is not a multiple of a word ends with a word
// that overlaps the one before it; runs shorter than a word are compared
// unit by unit.
#ifndef VUVEZODEDUVER_COMMON_UNIT_WORDS_H_
#define VUVEZODEDUVER_COMMON_UNIT_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace VuVezodEduVer {

template <typename Unit>
inline constexpr std::size_t kUnitsPerWord = sizeof(std::uint64_t) / sizeof(Unit);

template <typename Unit>
std::uint64_t UnitWord(const Unit* units) {
  std::uint64_t word;
  std::memcpy(&word, units, sizeof word);
  return word;
}

// Whether (text[i] | fold[i]) == expected[i] for every i < n; a fold of all
// zeros is plain equality.
template <typename Unit>
bool SameUnitsFolded(const Unit* text, const Unit* fold, const Unit* expected,
                     std::size_t n) {
  constexpr std::size_t kStep = kUnitsPerWord<Unit>;
  if (n < kStep) {
    for (std::size_t i = 0; i < n; ++i) {
      if (static_cast<Unit>(text[i] | fold[i]) != expected[i]) return false;
    }
    return true;
  }
  const auto same_at = [&](std::size_t i) {
    return (UnitWord(text + i) | UnitWord(fold + i)) == UnitWord(expected + i);
  };
  for (std::size_t i = 0; i + kStep < n; i += kStep) {
    if (!same_at(i)) return false;
  }
  return same_at(n - kStep);
}

// Whether a[0..n) == b[0..n).
template <typename Unit>
bool SameUnits(const Unit* a, const Unit* b, std::size_t n) {
  constexpr std::size_t kStep = kUnitsPerWord<Unit>;
  if (n < kStep) {
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  for (std::size_t i = 0; i + kStep < n; i += kStep) {
    if (UnitWord(a + i) != UnitWord(b + i)) return false;
  }
  return UnitWord(a + n - kStep) == UnitWord(b + n - kStep);
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_UNIT_WORDS_H_
