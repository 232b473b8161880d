// The length of a narrow text up to its first zero byte: every length up to
// 40, the zero at every place, and bytes next to it of every kind. The
// length of its ASCII start: every length up to 200 (across the blocks of
// 64 and 16 bytes), the first byte above 0x7F at every place. The widening
// of ASCII into UTF-16 at every length up to 100, writing nothing beyond.
#include <gtest/gtest.h>

#include <string>

#include "common/text_helpers.h"

namespace VuVezodEduVer {
namespace {

TEST(TextLength, FindsTheFirstZeroAtEveryPlace) {
  for (const char filler : {'a', '\x01', '\x80', '\xFF'}) {
    for (std::size_t n = 0; n <= 40; ++n) {
      const std::string plain(n, filler);
      EXPECT_EQ(TextLength(plain.data(), n), n) << n;
      for (std::size_t at = 0; at < n; ++at) {
        std::string text = plain;
        text[at] = '\0';
        // A byte 1 after the zero borrows in the word arithmetic.
        if (at + 1 < n) text[at + 1] = '\x01';
        EXPECT_EQ(TextLength(text.data(), n), at) << n << " " << at;
        EXPECT_EQ(TextLength(text.data(), at), at) << n << " " << at;
      }
    }
  }
}

TEST(AsciiPrefixLength, FindsTheFirstByteAboveAtEveryPlace) {
  for (std::size_t n = 0; n <= 200; ++n) {
    const std::string ascii(n, '\x7F');
    EXPECT_EQ(AsciiPrefixLength(ascii), n) << n;
    for (std::size_t at = 0; at < n; ++at) {
      for (const char above : {'\x80', '\xFF'}) {
        std::string text = ascii;
        text[at] = above;
        // A second one further on must not be taken for the first.
        if (at + 17 < n) text[at + 17] = '\x80';
        EXPECT_EQ(AsciiPrefixLength(text), at) << n << " " << at;
      }
    }
  }
}

TEST(WidenAscii, WidensEveryLengthWithinItsUnits) {
  for (std::size_t n = 0; n <= 100; ++n) {
    std::string ascii(n, ' ');
    for (std::size_t i = 0; i < n; ++i) ascii[i] = static_cast<char>(1 + (i * 37) % 127);
    WideText out(n + 8, u'#');
    WidenAscii(ascii, out.data());
    EXPECT_EQ(out.substr(0, n), WideText(ascii.begin(), ascii.end())) << n;
    EXPECT_EQ(out.substr(n), WideText(8, u'#')) << n;
  }
}

}  // namespace
}  // namespace VuVezodEduVer
