// UTF-8 encoding, for texts that leave the library as UTF-8 (the system log,
// the tool's output, the C interface's failure text). `Out` is anything that
// takes characters with +=: a std::string, or a fixed buffer.
#ifndef VUVEZODEDUVER_COMMON_UTF8_H_
#define VUVEZODEDUVER_COMMON_UTF8_H_

#include <cstddef>

namespace VuVezodEduVer {

template <typename Out>
void AppendUtf8(Out& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The UTF-16 code units text[0..length): a surrogate pair as its code point,
// a lone surrogate as itself.
template <typename Out, typename Unit>
void AppendUtf16AsUtf8(Out& out, const Unit* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    char32_t c = static_cast<char16_t>(text[i]);
    const char32_t next = i + 1 < length ? static_cast<char16_t>(text[i + 1]) : 0;
    if (c >= 0xD800 && c < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);
  }
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_UTF8_H_
