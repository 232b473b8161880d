// The platform's failure shape: the detail is kept within its fixed room,
// terminated and cut only between characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/failure.h"

namespace VuVezodEduVer::platform {
namespace {

TEST(Failure, ObjectFailureNamesTheObjectAndTheNote) {
  const Failure plain = ObjectFailure(13, "mapping", VVE_WIDE("DeDavudAdadud--201703031800"));
  EXPECT_EQ(plain.code, 13u);
  EXPECT_STREQ(plain.detail, "mapping \"DeDavudAdadud--201703031800\"");
  const Failure noted = ObjectFailure(22, "mutex", VVE_WIDE("M\u00e9"), "not a portable name");
  EXPECT_STREQ(noted.detail, "mutex \"M?\": not a portable name");
}

struct CutRow {
  const char* name;
  std::string unit;  // one character, repeated past the room there is
};

class FailureCutTest : public ::testing::TestWithParam<CutRow> {};

TEST_P(FailureCutTest, LongDetailIsCutBetweenCharacters) {
  const std::string& unit = GetParam().unit;
  std::string text;
  while (text.size() < 2 * kFailureDetailSize) text += unit;
  const Failure failure = MakeFailure(5, "%s", text.c_str());
  const std::size_t length = std::strlen(failure.detail);
  EXPECT_LT(length, kFailureDetailSize);
  EXPECT_GE(length + unit.size(), kFailureDetailSize - 1);  // nothing cut needlessly
  EXPECT_EQ(length % unit.size(), 0u);
  EXPECT_EQ(std::string(failure.detail), text.substr(0, length));
}

INSTANTIATE_TEST_SUITE_P(Widths, FailureCutTest,
                         ::testing::Values(CutRow{"Ascii", "a"}, CutRow{"TwoBytes", "\xC3\xA9"},
                                           CutRow{"ThreeBytes", "\xE4\xBD\xA0"},
                                           CutRow{"FourBytes", "\xF0\x9F\x98\x80"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace VuVezodEduVer::platform
