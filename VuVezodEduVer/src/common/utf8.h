// UTF-8 and UTF-16 encoding of code points, for texts that leave the library
// as UTF-8 (the system log, the tool's output, the C interface's failure
// text) or come into it so. `Out` is anything that takes characters with +=:
// a std::string, or a fixed buffer that must not allocate.
#ifndef VUVEZODEDUVER_COMMON_UTF8_H_
#define VUVEZODEDUVER_COMMON_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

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
template <typename Out, typename Char>
void AppendUtf16AsUtf8(Out& out, std::basic_string_view<Char> utf16) {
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
}

// The length of the UTF-8 `text` without a character that its end cuts
// short.
inline std::size_t WholeUtf8Length(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return text.size();
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() - (start - 1) < length ? start - 1 : text.size();
}

// What NextUtf8 gives for bytes that are not UTF-8.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The character that starts at text[i], moving i past it; kNotUtf8, with i
// past its first byte, where no well-formed sequence starts (a stray
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF, or a
// sequence that the end of the text cuts short).
inline char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  const std::size_t width = lead >= 0xC2 && lead < 0xE0   ? 2
                            : lead >= 0xE0 && lead < 0xF0 ? 3
                            : lead >= 0xF0 && lead < 0xF5 ? 4
                                                          : 0;
  char32_t c = lead & (0x7F >> width);
  for (std::size_t k = 1; k < width; ++k) {
    if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
      c = kNotUtf8;
      break;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  const char32_t least = width == 3 ? 0x800 : width == 4 ? 0x10000 : 0x80;
  if (width == 0 || c == kNotUtf8 || c < least || c > 0x10FFFF ||
      (c >= 0xD800 && c < 0xE000)) {
    ++i;
    return kNotUtf8;
  }
  i += width;
  return c;
}

inline bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (NextUtf8(text, i) == kNotUtf8) return false;
  }
  return true;
}

template <typename Char>
std::string Utf16ToUtf8(std::basic_string_view<Char> utf16) {
  std::string out;
  AppendUtf16AsUtf8(out, utf16);
  return out;
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_UTF8_H_
