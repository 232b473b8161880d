// Comparison of whole texts that treats A-Z as a-z and nothing else, for
// narrow and wide texts alike; letters outside ASCII match only themselves.
#ifndef VUVEZODEDUVER_COMMON_ASCII_CASE_H_
#define VUVEZODEDUVER_COMMON_ASCII_CASE_H_

#include <string_view>

namespace VuVezodEduVer {

template <typename Char>
constexpr Char FoldAsciiUpper(Char c) {
  return (c >= Char('A') && c <= Char('Z')) ? Char(c - Char('A') + Char('a'))
                                            : c;
}

// `literal` is ASCII; `text` is any text of the same character type.
template <typename Char>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> text,
                                       const char* literal) {
  std::size_t i = 0;
  for (; literal[i] != '\0'; ++i) {
    if (i == text.size() ||
        FoldAsciiUpper(text[i]) != FoldAsciiUpper(Char(literal[i]))) {
      return false;
    }
  }
  return i == text.size();
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_ASCII_CASE_H_
