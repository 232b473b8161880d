// Comparison of whole texts that treats A-Z as a-z and nothing else, for
// narrow and wide texts alike; letters outside ASCII match only themselves.
#ifndef VUVEZODEDUVER_COMMON_ASCII_CASE_H_
#define VUVEZODEDUVER_COMMON_ASCII_CASE_H_

#include <cstddef>
#include <string_view>

#include "common/unit_words.h"

namespace VuVezodEduVer {

template <typename Char>
constexpr Char ToAsciiLower(Char c) {
  return (c >= Char('A') && c <= Char('Z')) ? Char(c - Char('A') + Char('a'))
                                            : c;
}

// `literal` is ASCII; `text` is any text, narrow or wide.
template <typename Char>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> text,
                                       std::string_view literal) {
  if (text.size() != literal.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Char expected = Char(literal[i]);
    if (text[i] != expected &&
        ToAsciiLower(text[i]) != ToAsciiLower(expected)) {
      return false;
    }
  }
  return true;
}

// An ASCII literal of at most Capacity characters, prepared for comparing
// UTF-16 texts with it ignoring the case of A-Z: a text unit t matches the
// literal's unit when (t | fold) == lower, where fold is 0x20 for a letter
// (admitting both cases) and 0 otherwise.
template <typename WideChar, std::size_t Capacity>
class FoldedAscii {
 public:
  constexpr FoldedAscii() = default;
  constexpr explicit FoldedAscii(std::string_view literal) : size_(literal.size()) {
    for (std::size_t i = 0; i < size_; ++i) {
      const char c = literal[i];
      const char lower = ToAsciiLower(c);
      lower_[i] = static_cast<WideChar>(lower);
      fold_[i] = (lower >= 'a' && lower <= 'z') ? WideChar(0x20) : WideChar(0);
    }
  }

  bool Matches(std::basic_string_view<WideChar> text) const {
    return text.size() == size_ && SameUnitsFolded(text.data(), fold_, lower_, size_);
  }

 private:
  std::size_t size_ = 0;
  WideChar lower_[Capacity] = {};
  WideChar fold_[Capacity] = {};
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_ASCII_CASE_H_
