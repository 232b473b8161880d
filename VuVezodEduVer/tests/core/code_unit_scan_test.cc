// The chunked search over code units: every length around the chunk size,
// the sought unit at every position, and units that differ from it only in
// their high byte or in sign.
#include <gtest/gtest.h>

#include <vector>

#include "common/text_helpers.h"

namespace VuVezodEduVer {
namespace {

constexpr WideChar kAmpersand = '&';
constexpr WideChar kEquals = '=';

const WideChar* FirstSeparator(const WideChar* from, const WideChar* end) {
  return FindFirstOf<kAmpersand, kEquals, 0>(from, end);
}

// Every separator, each found from just past the one before.
std::vector<std::size_t> PositionsOf(const WideText& text) {
  std::vector<std::size_t> found;
  const WideChar* const end = text.data() + text.size();
  for (const WideChar* at = FirstSeparator(text.data(), end); at != end;
       at = FirstSeparator(at + 1, end)) {
    found.push_back(static_cast<std::size_t>(at - text.data()));
  }
  return found;
}

TEST(CodeUnitScan, FindsEveryPositionAtEveryLength) {
  // Look-alikes: the same low byte with a high byte, and the sign bit.
  const WideChar fillers[] = {WideChar('a'), WideChar(0x2600 | kAmpersand),
                              WideChar(0x8000 | kEquals), WideChar(0xFF00)};
  for (const WideChar filler : fillers) {
    for (std::size_t length = 0; length <= 40; ++length) {
      const WideText plain(length, filler);
      EXPECT_TRUE(PositionsOf(plain).empty()) << length;
      EXPECT_EQ(FindFirstOf<kAmpersand>(plain.data(), plain.data() + length),
                plain.data() + length);
      for (std::size_t at = 0; at < length; ++at) {
        for (const WideChar sought : {kAmpersand, kEquals, WideChar(0)}) {
          WideText text = plain;
          text[at] = sought;
          EXPECT_EQ(PositionsOf(text), std::vector<std::size_t>{at}) << length << " " << at;
          EXPECT_EQ(FirstSeparator(text.data(), text.data() + length), text.data() + at);
          // From just past it, nothing.
          EXPECT_EQ(FirstSeparator(text.data() + at + 1, text.data() + length),
                    text.data() + length);
        }
      }
    }
  }
}

TEST(CodeUnitScan, FindsEachInTurnAcrossChunks) {
  WideText text(37, WideChar('x'));
  const std::vector<std::size_t> at = {0, 7, 8, 9, 15, 16, 29, 30, 36};
  for (const std::size_t i : at) text[i] = kEquals;
  EXPECT_EQ(PositionsOf(text), at);
}

}  // namespace
}  // namespace VuVezodEduVer
