// The length of a narrow text up to its first zero byte, eight bytes at a
// time: every length around the word size, the zero at every place, and
// bytes that the word arithmetic could mistake for zero.
#include <gtest/gtest.h>

#include <string>

#include "common/text_length.h"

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

}  // namespace
}  // namespace VuVezodEduVer
