// Hex spelling of bytes and UTF-16 texts, so that any value crosses the
// line-based pipe to a peer process unchanged.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_HEX_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_HEX_H_

#include <cstdio>
#include <string>

#include "VuVezodEduVer.h"

namespace VuVezodEduVer::testing {

inline std::string HexBytes(const void* data, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  const auto* p = static_cast<const unsigned char*>(data);
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out.empty() ? "-" : out;  // "-" keeps empty texts a word
}

inline std::string HexBytes(const std::string& bytes) {
  return HexBytes(bytes.data(), bytes.size());
}

inline std::string FromHex(const std::string& hex) {
  std::string out;
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

// UTF-16 code units as little-endian byte pairs.
inline std::string HexWide(const WideText& text) {
  std::string bytes;
  for (const auto unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>((unit >> 8) & 0xFF);
  }
  return HexBytes(bytes);
}

inline WideText WideFromHex(const std::string& hex) {
  const std::string bytes = FromHex(hex);
  WideText out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out += static_cast<WideText::value_type>(
        static_cast<unsigned char>(bytes[i]) |
        (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return out;
}

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_HEX_H_
