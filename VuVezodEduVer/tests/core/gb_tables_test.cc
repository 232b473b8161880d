// The decoding of GB18030 and GBK through the tables made at build time
// gives what iconv alone gives (the same substitutes included): every one-
// and two-byte sequence of both code pages, alone and between a character
// that the table decodes and a cut-off lead byte (where the table hands over
// to iconv), and random texts of the bytes that matter to both. The encoding
// likewise, outcome and bytes, at capacities around each character's end:
// every character of the Basic Multilingual Plane, and random texts of
// ASCII, two-byte, four-byte and unencodable characters and of bytes that
// are not UTF-8, which both refuse.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "support/linux/linux_platform.h"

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

  // Both encodings of `utf8` into `capacity` bytes, which must agree.
  ::testing::AssertionResult EncodingsAgree(const std::string& utf8, std::size_t capacity) {
    std::string with(capacity + 1, '#'), alone(capacity + 1, '#');
    const EncodeResult a = tables_.Encode(GetParam(), utf8, with.data(), capacity);
    const EncodeResult b = iconv_.Encode(GetParam(), utf8, alone.data(), capacity);
    if (a.outcome == b.outcome &&
        (a.outcome == EncodeResult::kRefused ||
         (a.length == b.length && with.substr(0, a.length) == alone.substr(0, b.length) &&
          with[capacity] == '#'))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "code page " << GetParam() << ", " << utf8.size() << " bytes of UTF-8 into "
           << capacity << ": outcome " << a.outcome << " / " << b.outcome << ", length "
           << a.length << " / " << b.length;
  }

  IconvCodec tables_{true};
  IconvCodec iconv_{false};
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

std::string Utf8Of(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

TEST_P(GbTablesTest, EncodesEveryCharacterOfTheBmp) {
  for (char32_t c = 1; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    // After an ASCII byte: the character fits, or stops the encoding whole.
    const std::string text = "a" + Utf8Of(c);
    for (const std::size_t capacity : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                       std::size_t{8}}) {
      ASSERT_TRUE(EncodingsAgree(text, capacity)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
}

TEST_P(GbTablesTest, EncodesRandomTexts) {
  // ASCII (alone and as a run of seventeen), two-byte characters, U+0080
  // and U+E5E5 (four-byte or none in GBK), U+1F600 (four bytes of UTF-8 and
  // of GB18030), U+20AC, and bytes that are not UTF-8: an overlong form, a
  // surrogate, a sequence cut short, a stray continuation byte, a lead byte
  // beyond U+10FFFF.
  const std::string alphabet[] = {"a", "0", std::string(1, '\0'), "abcdefghijklmnopq",
                                  Utf8Of(U'\u4F60'), Utf8Of(U'\u597D'), Utf8Of(U'\u0080'),
                                  Utf8Of(U'\uE5E5'), Utf8Of(U'\U0001F600'), Utf8Of(U'\u20AC'),
                                  Utf8Of(U'\u00E9'), "\xE0\x80\x80", "\xED\xA0\x80", "\xE4\xBD",
                                  "\x80", "\xF5\x80\x80\x80"};
  std::mt19937 random(GetParam());
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (std::size_t n = 1 + random() % 30; n > 0; --n) {
      // Mostly characters, now and then a piece that is not UTF-8.
      text += alphabet[random() % (random() % 8 == 0 ? std::size(alphabet) : 11)];
    }
    ASSERT_TRUE(EncodingsAgree(text, random() % 96));
  }
}

// A text that is not UTF-8 anywhere is refused, also where the table's
// steps of two characters or of sixteen ASCII bytes meet it.
TEST_P(GbTablesTest, RefusesWhatIsNotUtf8) {
  const std::string not_utf8[] = {"\xC0\xAF",     "\xE0\x80\x80", "\xED\xA0\x80", "\xE4\xBD",
                                  "\xE4\xBD\x41", "\x80",         "\xF5\x80\x80\x80"};
  const std::string before[] = {"", "a", Utf8Of(U'\u4F60'), Utf8Of(U'\u4F60') + Utf8Of(U'\u597D'),
                                std::string(16, 'a')};
  for (const std::string& bad : not_utf8) {
    for (const std::string& start : before) {
      for (const std::string& after : {std::string(), Utf8Of(U'\u597D') + "bcdefgh"}) {
        const std::string text = start + bad + after;
        std::string out(64, '#');
        EXPECT_EQ(tables_.Encode(GetParam(), text, out.data(), out.size()).outcome,
                  EncodeResult::kRefused)
            << text.size() << " bytes";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, GbTablesTest, ::testing::Values(54936, 936),
                         [](const auto& info) { return "cp" + std::to_string(info.param); });

}  // namespace
}  // namespace VuVezodEduVer::platform
