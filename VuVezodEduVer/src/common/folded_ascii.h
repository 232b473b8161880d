// ASCII literals prepared for comparing texts (narrow or UTF-16) with them
// ignoring the case of A-Z, a 64-bit word at a time.
#ifndef VUVEZODEDUVER_COMMON_FOLDED_ASCII_H_
#define VUVEZODEDUVER_COMMON_FOLDED_ASCII_H_

#include <cstddef>
#include <string_view>

#include "common/ascii_case.h"
#include "common/unit_words.h"

namespace VuVezodEduVer {

// An ASCII literal of at most Capacity characters, prepared for comparing
// texts of `Char` with it ignoring the case of A-Z: a text unit t matches the
// literal's unit when (t | fold) == lower, where fold is 0x20 for a letter
// (admitting both cases) and 0 otherwise. Units outside ASCII match nothing.
template <typename Char, std::size_t Capacity>
class FoldedAscii {
 public:
  constexpr FoldedAscii() = default;
  constexpr explicit FoldedAscii(std::string_view literal) : size_(literal.size()) {
    for (std::size_t i = 0; i < size_; ++i) {
      const char c = literal[i];
      const char lower = ToAsciiLower(c);
      lower_[i] = static_cast<Char>(lower);
      fold_[i] = (lower >= 'a' && lower <= 'z') ? Char(0x20) : Char(0);
    }
  }

  bool Matches(std::basic_string_view<Char> text) const {
    return text.size() == size_ && SameUnitsFolded(text.data(), fold_, lower_, size_);
  }

 private:
  std::size_t size_ = 0;
  Char lower_[Capacity] = {};
  Char fold_[Capacity] = {};
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_FOLDED_ASCII_H_
