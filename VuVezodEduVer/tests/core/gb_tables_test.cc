// The decoding of GB18030 and GBK through the tables made at build time
// gives what iconv alone gives (the same substitutes included): every one-
// and two-byte sequence of both code pages, alone and between a character
// that the table decodes and a cut-off lead byte (where the table hands over
// to iconv), and random texts of the bytes that matter to both.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/linux/iconv_decoder.h"

namespace VuVezodEduVer::platform {
namespace {

class GbTablesTest : public ::testing::TestWithParam<int> {
 protected:
  // Both decodings of `text`, which must agree; false (with the text named)
  // when they do not.
  ::testing::AssertionResult Agree(const std::string& text) {
    std::vector<WideChar> with(text.size() + 1), alone(text.size() + 1);
    const std::size_t a = tables_.Decode(GetParam(), text, with.data(), text.size());
    const std::size_t b = iconv_.Decode(GetParam(), text, alone.data(), text.size());
    with.resize(a);
    alone.resize(b);
    if (with == alone && b != 0) return ::testing::AssertionSuccess();
    std::string hex;
    for (const char c : text) hex += " " + std::to_string(static_cast<unsigned char>(c));
    return ::testing::AssertionFailure() << "code page " << GetParam() << ", bytes" << hex;
  }

  IconvDecoder tables_{true};
  IconvDecoder iconv_{false};
};

TEST_P(GbTablesTest, EveryOneAndTwoByteSequence) {
  // 你 in both code pages, then the sequence, then a lead byte cut off.
  const std::string before = "\xC4\xE3", after = "\x81";
  for (unsigned first = 1; first <= 0xFF; ++first) {
    const std::string one(1, static_cast<char>(first));
    ASSERT_TRUE(Agree(one));
    ASSERT_TRUE(Agree(before + one + after));
    for (unsigned second = 1; second <= 0xFF; ++second) {
      const std::string two = one + static_cast<char>(second);
      ASSERT_TRUE(Agree(two));
      ASSERT_TRUE(Agree(before + two + after));
    }
  }
}

TEST_P(GbTablesTest, RandomTexts) {
  // ASCII, digits (four-byte forms), lead and trail bytes, and the bytes
  // that begin nothing.
  const std::string alphabet = "a0 9\x80\x81\x84\x8A\xA1\xB0\xC4\xE3\xFE\xFF\x40\x7F\x30\x39";
  std::mt19937 random(GetParam());
  for (int i = 0; i < 20000; ++i) {
    std::string text(1 + random() % 40, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    ASSERT_TRUE(Agree(text));
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, GbTablesTest, ::testing::Values(54936, 936),
                         [](const auto& info) { return "cp" + std::to_string(info.param); });

}  // namespace
}  // namespace VuVezodEduVer::platform
