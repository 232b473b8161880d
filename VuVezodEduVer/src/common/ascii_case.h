// Comparison of whole texts that treats A-Z as a-z and nothing else, for
// narrow and wide texts alike; letters outside ASCII match only themselves.
#ifndef VUVEZODEDUVER_COMMON_ASCII_CASE_H_
#define VUVEZODEDUVER_COMMON_ASCII_CASE_H_

#include <string_view>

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

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_ASCII_CASE_H_
