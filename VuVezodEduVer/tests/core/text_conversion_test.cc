// The choice of code page and the decoding of narrow texts, over the real
// converters of the platform (iconv natively, Windows' under Wine).
#include "command/text_conversion.h"
#include "core_fixture.h"
#include "support/narrow_to_wide.h"

namespace VuVezodEduVer::testing {
namespace {

using platform::CodePageProbe;

// What a fake probe's failure carries.
constexpr platform::ErrorCode kProbeError = 5;

WideText Decoded(platform::CodePageCodec& codec, const std::string& narrow, int code_page) {
  WideText out = VVE_WIDE("previous content");
  NarrowToWide(codec, narrow, code_page, out);
  return out;
}

// The probes' outcomes and the choice they make: GB18030 counts as missing
// only when GBK's converter opens; where neither opens nothing is chosen.
struct ChoiceRow {
  const char* name;
  CodePageProbe::Outcome outcome;  // of the first probe (GB18030's)
  bool persistent;                 // and of every probe after it
  int chosen;
  int probes;
};

void PrintTo(const ChoiceRow& row, std::ostream* out) { *out << row.name; }

class ChoiceTest : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(ChoiceTest, ChoosesFromTheProbes) {
  const ChoiceRow& row = GetParam();
  platform::FaultPlatform fake;
  fake.FailProbe(row.outcome, 1, kProbeError, row.persistent);
  const CodePageChoice choice = ChooseCodePage(fake.codec());
  EXPECT_EQ(choice.code_page, row.chosen);
  EXPECT_EQ(fake.calls(Op::kProbeCodePage), row.probes);
  if (row.chosen == 0) {
    EXPECT_EQ(choice.failure.code, kProbeError);
    EXPECT_NE(std::string(choice.failure.detail).find("neither 54936 nor 936"),
              std::string::npos)
        << choice.failure.detail;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChoiceTest,
    ::testing::Values(ChoiceRow{"NotOfferedWhileGbkOpens", CodePageProbe::kNotOffered, false,
                                VVE_CODE_PAGE_GBK, 2},
                      ChoiceRow{"AnotherReasonKeepsGb18030", CodePageProbe::kFailed, false,
                                VVE_CODE_PAGE_GB18030, 1},
                      ChoiceRow{"NeitherOpens", CodePageProbe::kNotOffered, true, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, NativeProbeAnswersGb18030OrNotOffered) {
  const CodePageProbe probe = fake_.codec().Probe(VVE_CODE_PAGE_GB18030);
  EXPECT_NE(probe.outcome, CodePageProbe::kFailed) << probe.failure.detail;
  EXPECT_EQ(ChooseCodePage(fake_.codec()).code_page,
            probe.outcome == CodePageProbe::kOffered ? VVE_CODE_PAGE_GB18030 : VVE_CODE_PAGE_GBK);
}

// The choice is made by InitShareMem, before any lock: no call probes.
TEST_F(CoreTest, InitShareMemChoosesTheCodePage) {
  Init();
  EXPECT_NE(instance_.code_page.load(), -1);
  const int probes = fake_.calls(Op::kProbeCodePage);
  ASSERT_EQ(SetUserState(instance_, "\xC4\xE3"), 1);
  WideText answer;
  EXPECT_EQ(Command(VVE_WIDE("UserState"), answer), 1u);
  EXPECT_EQ(fake_.calls(Op::kProbeCodePage), probes);
}

// Once chosen, for good: neither ExitShareMem nor a later InitShareMem
// probes again.
TEST_F(CoreTest, ChoiceOfASucceedingInitShareMemIsKept) {
  fake_.FailProbe(CodePageProbe::kNotOffered, 1, kProbeError);
  Init();
  EXPECT_EQ(instance_.code_page.load(), VVE_CODE_PAGE_GBK);
  ExitShareMem(instance_);
  Init();
  EXPECT_EQ(instance_.code_page.load(), VVE_CODE_PAGE_GBK);
  EXPECT_EQ(fake_.calls(Op::kProbeCodePage), 2);
}

// An InitShareMem that fails chooses nothing, whatever its probes said: the
// next one probes afresh. Where neither converter opens, it fails for that
// reason, before opening anything, without a trace line.
TEST_F(CoreTest, FailingInitShareMemChoosesNothing) {
  const int native = ChooseCodePage(fake_.codec()).code_page;
  fake_.FailProbe(CodePageProbe::kNotOffered, 1, kProbeError, true);
  EXPECT_EQ(InitShareMem(instance_), 0);
  EXPECT_EQ(instance_.code_page.load(), -1);
  EXPECT_EQ(fake_.calls(Op::kCreateMapping), 0);
  EXPECT_EQ(fake_.open_objects(), 0);
  EXPECT_TRUE(fake_.debug_output().empty());
  EXPECT_NE(std::string(instance_.last_failure.failure.detail).find("neither 54936 nor 936"),
            std::string::npos);
  fake_.ClearFaults();

  fake_.FailProbe(CodePageProbe::kNotOffered, 1, kProbeError);
  fake_.FailCall(Op::kCreateMapping, 1, 24);
  EXPECT_EQ(InitShareMem(instance_), 0);
  EXPECT_EQ(instance_.code_page.load(), -1);

  Init();
  EXPECT_EQ(instance_.code_page.load(), native);
  EXPECT_EQ(instance_.last_failure.failure.code, 0u);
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
  if (code_page == VVE_CODE_PAGE_GB18030 &&
      fake_.codec().Probe(code_page).outcome != CodePageProbe::kOffered) {
    GTEST_SKIP() << "this platform offers no GB18030";
  }
  const WideText result = Decoded(fake_.codec(), row.narrow, code_page);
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
    ::testing::Combine(::testing::Values(VVE_CODE_PAGE_GBK, VVE_CODE_PAGE_GB18030),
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
    ::testing::Combine(::testing::Values(VVE_CODE_PAGE_GB18030),
                       ::testing::ValuesIn(kGb18030Only)),
    [](const auto& info) { return std::string(std::get<1>(info.param).name); });

// The UTF-8 decoding (for the UTF-8 query) is the UTF-16 one, encoded, and
// fits the room that Utf8Room gives.
std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

struct Utf8Row {
  const char* name;
  int code_page;
  std::string narrow;
  std::string utf8;
};

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Row> {};

TEST_P(Utf8DecodeTest, EncodesTheDecoding) {
  platform::FaultPlatform fake;
  const Utf8Row& row = GetParam();
  if (fake.codec().Probe(row.code_page).outcome != CodePageProbe::kOffered) {
    GTEST_SKIP() << "code page not offered";
  }
  std::string out(Utf8Room(row.narrow.size()) + 1, '#');
  const std::size_t size =
      DecodeTextToUtf8(fake.codec(), row.narrow, row.code_page, out.data());
  EXPECT_EQ(out.substr(0, size), row.utf8);
  EXPECT_LE(size, Utf8Room(row.narrow.size()));
  EXPECT_EQ(out.back(), '#');
}

const Utf8Row kUtf8Rows[] = {
    {"Ascii", VVE_CODE_PAGE_GBK, "GetVer 1.0", "GetVer 1.0"},
    {"TwoByte", VVE_CODE_PAGE_GBK, "\xC4\xE3\xBA\xC3", "\xE4\xBD\xA0\xE5\xA5\xBD"},
    {"Longest", VVE_CODE_PAGE_GBK, Repeated("\xC4\xE3", 511) + "a",
     Repeated("\xE4\xBD\xA0", 511) + "a"},
    {"SurrogatePair", VVE_CODE_PAGE_GB18030, "x\x94\x39\xFC\x36y", "x\xF0\x9F\x98\x80y"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Utf8DecodeTest, ::testing::ValuesIn(kUtf8Rows),
                         [](const auto& info) { return std::string(info.param.name); });

#if !defined(_WIN32)
// The rule of the POSIX decoding (Windows puts its conversion's own
// substitutes): a sequence that cannot be completed into a character yields
// one U+FFFD for its first byte and decoding goes on at the next byte; the
// true beginning of a character cut off by the end yields one U+FFFD.
struct RuleRow {
  const char* name;
  int code_page;
  const char* narrow;
  const char16_t* wide;
};

class SubstituteRuleTest : public ::testing::TestWithParam<RuleRow> {};

TEST_P(SubstituteRuleTest, KeepsEveryByteTheRuleKeeps) {
  platform::FaultPlatform fake;
  const WideText expected(reinterpret_cast<const WideChar*>(GetParam().wide));
  EXPECT_EQ(Decoded(fake.codec(), GetParam().narrow, GetParam().code_page), expected);
}

const RuleRow kRuleRows[] = {
    {"LeadDigitThenAscii", VVE_CODE_PAGE_GB18030, "\x81" "1A", u"\uFFFD" "1A"},
    {"LeadDigitThenPair", VVE_CODE_PAGE_GB18030, "\x81" "1\x81" "A", u"\uFFFD" "1\u4E04"},
    {"FourByteBeyondTheTableThenCutPrefix", VVE_CODE_PAGE_GB18030, "\x84" "1\xA5" "0",
     u"\uFFFD" "1\uFFFD"},
    {"LoneLeadAtTheEnd", VVE_CODE_PAGE_GB18030, "\x81", u"\uFFFD"},
    {"LeadThenBlank", VVE_CODE_PAGE_GB18030, "A\x81 B", u"A\uFFFD B"},
    {"CutFourByteAfterTwo", VVE_CODE_PAGE_GB18030, "x\x81" "1", u"x\uFFFD"},
    {"CutFourByteAfterThree", VVE_CODE_PAGE_GB18030, "x\x81" "1\x81", u"x\uFFFD"},
    {"GbkLeadDigit", VVE_CODE_PAGE_GBK, "\x81" "1A", u"\uFFFD" "1A"},
    {"GbkStrayAndCut", VVE_CODE_PAGE_GBK, "a\xFF" "b\xC4", u"a\uFFFDb\uFFFD"},
};

INSTANTIATE_TEST_SUITE_P(Rule, SubstituteRuleTest, ::testing::ValuesIn(kRuleRows),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

// A text that cannot be decoded at all is told apart from an empty one, and
// leaves the caller's string as it was; ASCII needs no converter.
TEST_F(CoreTest, FailedDecodingIsToldAndWritesNothing) {
  fake_.FailCall(Op::kDecode, 1, 0, true);
  WideText out = VVE_WIDE("previous content");
  EXPECT_FALSE(NarrowToWide(fake_.codec(), "\xC4\xE3", VVE_CODE_PAGE_GBK, out));
  EXPECT_EQ(out, WideText(VVE_WIDE("previous content")));
  WideChar units[2] = {7, 7};
  EXPECT_EQ(DecodeText(fake_.codec(), "\xC4\xE3", VVE_CODE_PAGE_GBK, units), kNotDecoded);
  char utf8[6] = "#####";
  EXPECT_EQ(DecodeTextToUtf8(fake_.codec(), "\xC4\xE3", VVE_CODE_PAGE_GBK, utf8), kNotDecoded);
  EXPECT_EQ(std::string(utf8), "#####");
  EXPECT_TRUE(NarrowToWide(fake_.codec(), "", VVE_CODE_PAGE_GBK, out));
  EXPECT_EQ(out, WideText());
  EXPECT_TRUE(NarrowToWide(fake_.codec(), "abc", VVE_CODE_PAGE_GBK, out));
  EXPECT_EQ(out, WideText(VVE_WIDE("abc")));
}

}  // namespace
}  // namespace VuVezodEduVer::testing
