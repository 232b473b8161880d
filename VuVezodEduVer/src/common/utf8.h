// UTF-8 and UTF-16 encoding of code points, for texts that leave the library
// as UTF-8 (the system log, the tool's output) or come into it so.
#ifndef VUVEZODEDUVER_COMMON_UTF8_H_
#define VUVEZODEDUVER_COMMON_UTF8_H_

#include <string>
#include <string_view>

namespace VuVezodEduVer {

inline void AppendUtf8(std::string& out, char32_t c) {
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

// One code unit below U+10000, a surrogate pair above.
template <typename Char>
void AppendUtf16(std::basic_string<Char>& out, char32_t c) {
  if (c >= 0x10000) {
    out += static_cast<Char>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<Char>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    out += static_cast<Char>(c);
  }
}

// UTF-16 (in 16-bit code units of any type) to UTF-8; a lone surrogate
// becomes U+FFFD.
template <typename Char>
std::string Utf16ToUtf8(std::basic_string_view<Char> utf16) {
  std::string out;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = static_cast<char16_t>(utf16[i]);
    const char32_t next = i + 1 < utf16.size() ? static_cast<char16_t>(utf16[i + 1]) : 0;
    if (c >= 0xD800 && c < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_UTF8_H_
