// The chunked search over code units, UTF-16 and narrow: every length
// around the block sizes, the sought unit at every position, and units that
// differ from it only in their high byte or in sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_helpers.h"

namespace VuVezodEduVer {
namespace {

// UTF-16, and the bytes of a narrow command (the UTF-8 query).
template <typename Char>
class CodeUnitScan : public ::testing::Test {
 protected:
  using Text = std::basic_string<Char>;
  static constexpr Char kAmpersand = '&';
  static constexpr Char kEquals = '=';

  static const Char* FirstSeparator(const Char* from, const Char* end) {
    return FindFirstOf<kAmpersand, kEquals, Char(0)>(from, end);
  }

  // Every separator, each found from just past the one before.
  static std::vector<std::size_t> PositionsOf(const Text& text) {
    std::vector<std::size_t> found;
    const Char* const end = text.data() + text.size();
    for (const Char* at = FirstSeparator(text.data(), end); at != end;
         at = FirstSeparator(at + 1, end)) {
      found.push_back(static_cast<std::size_t>(at - text.data()));
    }
    return found;
  }

  // Look-alikes: the same low byte with a high byte, and the sign bit.
  static std::vector<Char> Fillers() {
    if constexpr (sizeof(Char) == 1) {
      return {Char('a'), static_cast<Char>(0x80 | kAmpersand), static_cast<Char>(0xFF)};
    } else {
      return {Char('a'), Char(0x2600 | kAmpersand), Char(0x8000 | kEquals), Char(0xFF00)};
    }
  }
};

using CodeUnits = ::testing::Types<WideChar, char>;
TYPED_TEST_SUITE(CodeUnitScan, CodeUnits);

TYPED_TEST(CodeUnitScan, FindsEveryPositionAtEveryLength) {
  using Char = TypeParam;
  using Scan = CodeUnitScan<Char>;
  for (const Char filler : Scan::Fillers()) {
    for (std::size_t length = 0; length <= 40; ++length) {
      // Each text in storage of its own length, so that a read past its end
      // is caught by AddressSanitizer.
      const std::vector<Char> plain(length, filler);
      const Char* const plain_end = plain.data() + length;
      EXPECT_TRUE(Scan::PositionsOf(typename Scan::Text(plain.begin(), plain.end())).empty())
          << length;
      EXPECT_EQ(FindFirstOf<Scan::kAmpersand>(plain.data(), plain_end), plain_end);
      for (std::size_t at = 0; at < length; ++at) {
        for (const Char sought : {Scan::kAmpersand, Scan::kEquals, Char(0)}) {
          std::vector<Char> text = plain;
          text[at] = sought;
          const Char* const end = text.data() + length;
          EXPECT_EQ(Scan::PositionsOf(typename Scan::Text(text.begin(), text.end())),
                    std::vector<std::size_t>{at})
              << length << " " << at;
          EXPECT_EQ(Scan::FirstSeparator(text.data(), end), text.data() + at);
          // From just past it, nothing.
          EXPECT_EQ(Scan::FirstSeparator(text.data() + at + 1, end), end);
        }
      }
    }
  }
}

TYPED_TEST(CodeUnitScan, FindsEachInTurnAcrossChunks) {
  using Scan = CodeUnitScan<TypeParam>;
  typename Scan::Text text(37, TypeParam('x'));
  const std::vector<std::size_t> at = {0, 3, 4, 7, 8, 9, 15, 16, 29, 30, 33, 36};
  for (const std::size_t i : at) text[i] = Scan::kEquals;
  EXPECT_EQ(Scan::PositionsOf(text), at);
}

}  // namespace
}  // namespace VuVezodEduVer
