// The choice of code page and the decoding of narrow texts, over the real
// converters of the platform (iconv natively, Windows' under Wine).
#include "core_fixture.h"

namespace VuVezodEduVer::testing {
namespace {

using platform::kCodePageNotOffered;

WideText Decoded(platform::Platform& p, const std::string& narrow, int code_page) {
  WideText out = VVE_WIDE("previous content");
  NarrowToWide(p, narrow, code_page, out);
  return out;
}

TEST_F(CoreTest, ProbeNotOfferedChoosesGbkOnceForGood) {
  fake_.FailCall(Op::kProbeCodePage, 1, kCodePageNotOffered);
  EXPECT_EQ(SharedCodePage(fake_, instance_.code_page), kCodePageGbk);
  EXPECT_EQ(SharedCodePage(fake_, instance_.code_page), kCodePageGbk);
  Init();
  ExitShareMem(instance_);
  Init();
  EXPECT_EQ(SharedCodePage(fake_, instance_.code_page), kCodePageGbk);
  EXPECT_EQ(fake_.calls(Op::kProbeCodePage), 1);
}

TEST_F(CoreTest, ProbeFailingForAnotherReasonKeepsGb18030) {
  fake_.FailCall(Op::kProbeCodePage, 1, 5);
  EXPECT_EQ(SharedCodePage(fake_, instance_.code_page), kCodePageGb18030);
  EXPECT_EQ(fake_.calls(Op::kProbeCodePage), 1);
}

TEST_F(CoreTest, NativeProbeAnswersGb18030OrNotOffered) {
  const platform::CodePageProbe probe = fake_.ProbeCodePage(kCodePageGb18030);
  EXPECT_TRUE(probe.offered || probe.failure.code == kCodePageNotOffered)
      << probe.failure.code;
  EXPECT_EQ(SharedCodePage(fake_, instance_.code_page),
            probe.offered ? kCodePageGb18030 : kCodePageGbk);
}

struct DecodeRow {
  const char* name;
  std::string narrow;
  WideText wide;  // exactly, or as a prefix when !exact
  bool exact;
  std::size_t length;  // of the whole result
};

class DecodeTest : public ::testing::TestWithParam<std::tuple<int, DecodeRow>> {
 protected:
  platform::FaultPlatform fake_;
};

TEST_P(DecodeTest, DecodesToUtf16) {
  const auto& [code_page, row] = GetParam();
  if (code_page == kCodePageGb18030 && !fake_.ProbeCodePage(code_page).offered) {
    GTEST_SKIP() << "this platform offers no GB18030";
  }
  const WideText result = Decoded(fake_, row.narrow, code_page);
  EXPECT_EQ(result.size(), row.length);
  EXPECT_EQ(result.substr(0, row.wide.size()), row.wide);
  if (row.exact) {
    EXPECT_EQ(result, row.wide);
  }
  EXPECT_EQ(result.find(WideChar(0)), WideText::npos);
}

const DecodeRow kBothCodePages[] = {
    {"Empty", "", VVE_WIDE(""), true, 0},
    {"Ascii", "GetVer 1.0 ~!", VVE_WIDE("GetVer 1.0 ~!"), true, 13},
    {"TwoByte", "\xC4\xE3\xBA\xC3", VVE_WIDE("\u4F60\u597D"), true, 2},
    {"EmbeddedZero", std::string("ab\0\xC4\xE3", 5), VVE_WIDE("ab"), true, 2},
    // A text cut inside a character: the prefix, then one substitute.
    {"CutInsideCharacter", "a\xC4\xE3\xBA", VVE_WIDE("a\u4F60"), false, 3},
    // A byte that begins no sequence: one unit for it, decoding goes on.
    {"StrayByte", "a\xFF" "b", VVE_WIDE("a"), false, 3},
};

INSTANTIATE_TEST_SUITE_P(
    BothCodePages, DecodeTest,
    ::testing::Combine(::testing::Values(kCodePageGbk, kCodePageGb18030),
                       ::testing::ValuesIn(kBothCodePages)),
    [](const auto& info) {
      return std::get<1>(info.param).name + std::string("_") +
             std::to_string(std::get<0>(info.param));
    });

const DecodeRow kGb18030Only[] = {
    {"FourByteIsSurrogatePair", "x\x94\x39\xFC\x36y", VVE_WIDE("x\U0001F600y"), true, 4},
    {"FourByteCutAtTheEnd", "x\x94\x39\xFC", VVE_WIDE("x"), false, 2},
};

INSTANTIATE_TEST_SUITE_P(
    Gb18030, DecodeTest,
    ::testing::Combine(::testing::Values(kCodePageGb18030),
                       ::testing::ValuesIn(kGb18030Only)),
    [](const auto& info) { return std::string(std::get<1>(info.param).name); });

#if !defined(_WIN32)
// iconv's decoding puts U+FFFD for each invalid or incomplete sequence.
TEST(IconvSubstitute, IsReplacementCharacter) {
  platform::FaultPlatform fake;
  EXPECT_EQ(Decoded(fake, "a\xFF" "b\xC4", kCodePageGbk), VVE_WIDE("a\uFFFDb\uFFFD"));
}
#endif

TEST_F(CoreTest, FailedDecodingGivesTheEmptyText) {
  fake_.FailCall(Op::kDecode, 1, 0);
  EXPECT_EQ(Decoded(fake_, "\xC4\xE3", kCodePageGbk), WideText());
}

}  // namespace
}  // namespace VuVezodEduVer::testing
