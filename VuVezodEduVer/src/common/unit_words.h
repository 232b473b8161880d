// Comparing runs of text units (bytes or UTF-16 code units) a word at a
// time: 64-bit words where the run fills one, else 32-bit ones, else unit by
// unit. A run whose length is not a multiple of a word ends with a word that
// overlaps the one before it.
#ifndef VUVEZODEDUVER_COMMON_UNIT_WORDS_H_
#define VUVEZODEDUVER_COMMON_UNIT_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace VuVezodEduVer {

namespace unit_words_detail {

// Loads the word at `units`, whatever its alignment.
template <typename Word, typename Unit>
Word WordAt(const Unit* units) {
  Word word;
  std::memcpy(&word, units, sizeof word);
  return word;
}

// Whether (text[i] | fold[i]) == expected[i] for every i < n, with no fold
// when kFolded is false; n fills at least one Word.
template <typename Word, bool kFolded, typename Unit>
bool SameWords(const Unit* text, const Unit* fold, const Unit* expected, std::size_t n) {
  constexpr std::size_t kStep = sizeof(Word) / sizeof(Unit);
  const auto same_at = [&](std::size_t i) {
    Word t = WordAt<Word>(text + i);
    if constexpr (kFolded) t = static_cast<Word>(t | WordAt<Word>(fold + i));
    return t == WordAt<Word>(expected + i);
  };
  for (std::size_t i = 0; i + kStep < n; i += kStep) {
    if (!same_at(i)) return false;
  }
  return same_at(n - kStep);
}

template <bool kFolded, typename Unit>
bool SameRun(const Unit* text, const Unit* fold, const Unit* expected, std::size_t n) {
  if (n * sizeof(Unit) >= 8) return SameWords<std::uint64_t, kFolded>(text, fold, expected, n);
  if (n * sizeof(Unit) >= 4) return SameWords<std::uint32_t, kFolded>(text, fold, expected, n);
  for (std::size_t i = 0; i < n; ++i) {
    Unit t = text[i];
    if constexpr (kFolded) t = static_cast<Unit>(t | fold[i]);
    if (t != expected[i]) return false;
  }
  return true;
}

}  // namespace unit_words_detail

// Whether (text[i] | fold[i]) == expected[i] for every i < n.
template <typename Unit>
bool SameUnitsFolded(const Unit* text, const Unit* fold, const Unit* expected,
                     std::size_t n) {
  return unit_words_detail::SameRun<true>(text, fold, expected, n);
}

// Whether a[0..n) == b[0..n).
template <typename Unit>
bool SameUnits(const Unit* a, const Unit* b, std::size_t n) {
  return unit_words_detail::SameRun<false>(a, static_cast<const Unit*>(nullptr), b, n);
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_UNIT_WORDS_H_
