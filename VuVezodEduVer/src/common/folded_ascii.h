// ASCII literals prepared for comparing UTF-16 texts with them ignoring the
// case of A-Z, four code units at a time.
#ifndef VUVEZODEDUVER_COMMON_FOLDED_ASCII_H_
#define VUVEZODEDUVER_COMMON_FOLDED_ASCII_H_

#include <cstddef>
#include <string_view>

#include "common/ascii_case.h"
#include "common/unit_words.h"

namespace VuVezodEduVer {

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

#endif  // VUVEZODEDUVER_COMMON_FOLDED_ASCII_H_
