// The C interface's UTF-8 calls, counted holds and the segment's newness:
// the bytes that the UTF-8 setters store (the code page's own encoding),
// what they refuse without storing anything, the UTF-8 query's buffer rules,
// and the holds of several callers in one process.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "command/text_conversion.h"
#include "common/utf8.h"
#include "core_fixture.h"
#include "library/c_interface.h"
#include "VuVezodEduVer_c.h"

namespace VuVezodEduVer::testing {
namespace {

namespace ci = c_interface;

std::string Repeat(const std::string& text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

const std::string kNi = "\xE4\xBD\xA0";           // U+4F60, GB18030/GBK C4 E3
const std::string kNiStored = "\xC4\xE3";
const std::string kHao = "\xE5\xA5\xBD";          // U+597D, BA C3
const std::string kGrin = "\xF0\x9F\x98\x80";     // U+1F600, beyond GBK
const std::string kGrinStored = "\x94\x39\xFC\x36";  // GB18030's four bytes

enum class Field { kVersion, kUserState, kConfigValue };

struct Utf8SetterRow {
  const char* name;
  Field field;
  std::string utf8;
  int result;
  std::string stored;  // the field's bytes up to its first zero, when stored
  bool beyond_gbk;     // refused, with nothing stored, where GBK is the code page
};
// Named by its row, not by its bytes, in test names and failures.
void PrintTo(const Utf8SetterRow& row, std::ostream* out) { *out << row.name; }

class Utf8SetterTest : public CoreTest, public ::testing::WithParamInterface<Utf8SetterRow> {
 protected:
  int Set(Field field, const std::string& utf8) {
    switch (field) {
      case Field::kVersion:
        return ci::SetVerUtf8(instance_, utf8.data(), utf8.size());
      case Field::kUserState:
        return ci::SetUserStateUtf8(instance_, utf8.data(), utf8.size());
      case Field::kConfigValue:
        break;
    }
    return ci::SetConfigUtf8(instance_, "Netsong", 7, "SearchServerDNS1", 16, utf8.data(),
                             utf8.size());
  }

  static std::size_t Offset(Field field) {
    switch (field) {
      case Field::kVersion:
        return offsetof(SharedSegment, version);
      case Field::kUserState:
        return offsetof(SharedSegment, userState);
      case Field::kConfigValue:
        break;
    }
    return offsetof(SharedSegment, searchServerDns1);
  }

  static std::string CommandOf(Field field) {
    switch (field) {
      case Field::kVersion:
        return "GetVer";
      case Field::kUserState:
        return "UserState";
      case Field::kConfigValue:
        break;
    }
    return "GetConfig?section=netsong&key=searchserverdns1";
  }

  std::string StoredText(Field field) {
    return std::string(reinterpret_cast<const char*>(Bytes(Offset(field))));
  }

  std::uint32_t QueryUtf8(const std::string& command, std::string& answer) {
    char buffer[VVE_ANSWER_UTF8_MAX];
    std::size_t length = 0;
    const std::uint32_t code = ci::QueryUtf8(instance_, command.data(), command.size(),
                                             buffer, sizeof buffer, &length);
    answer.assign(buffer, code == VVE_NOT_ANSWERED ? 0 : length);
    return code;
  }
};

// Stored as the code page encodes it, and read back through the UTF-16 call
// and the UTF-8 one as the same characters.
TEST_P(Utf8SetterTest, StoresTheCodePagesBytes) {
  const Utf8SetterRow& row = GetParam();
  Init();
  const bool gbk = instance_.code_page.load() == VVE_CODE_PAGE_GBK;
  const std::string before = BytesAt(0, VVE_RECORD_SIZE);
  const int expected = gbk && row.beyond_gbk ? 0 : row.result;
  EXPECT_EQ(Set(row.field, row.utf8), expected);
  if (expected == 0) {
    EXPECT_EQ(BytesAt(0, VVE_RECORD_SIZE), before);
    return;
  }
  EXPECT_EQ(StoredText(row.field), row.stored);

  const std::string command = CommandOf(row.field);
  std::string utf8_answer;
  EXPECT_EQ(QueryUtf8(command, utf8_answer), VVE_ANSWERED);
  WideText wide_answer;
  EXPECT_EQ(Command(WideText(command.begin(), command.end()), wide_answer), VVE_ANSWERED);
  EXPECT_EQ(Utf16ToUtf8(WideView(wide_answer)), utf8_answer);
  // The UTF-8 text up to its first zero and within what was stored.
  std::string expected_text = row.utf8.substr(0, row.utf8.find('\0'));
  if (utf8_answer.size() < expected_text.size()) expected_text.resize(utf8_answer.size());
  EXPECT_EQ(utf8_answer, expected_text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8SetterTest,
    ::testing::Values(
        Utf8SetterRow{"ChineseVersion", Field::kVersion, "\xE7\x89\x88\xE6\x9C\xAC 2.4", 1,
                      "\xB0\xE6\xB1\xBE 2.4", false},
        Utf8SetterRow{"AsciiConfig", Field::kConfigValue, "dns1.example.cn", 1,
                      "dns1.example.cn", false},
        Utf8SetterRow{"ChineseConfig", Field::kConfigValue, kNi + kHao, 1, kNiStored + "\xBA\xC3",
                      false},
        Utf8SetterRow{"BeyondTheBmp", Field::kUserState, "x" + kGrin + "y", 1,
                      "x" + kGrinStored + "y", true},
        Utf8SetterRow{"ZeroInside", Field::kVersion, std::string("a\0b", 3), 1, "a", false},
        // Cut at the last whole character within 127 bytes, never inside one.
        Utf8SetterRow{"VersionCutAtAWholeCharacter", Field::kVersion,
                      Repeat(kNi, 63) + kHao, 1, Repeat(kNiStored, 63), false},
        Utf8SetterRow{"VersionCutBeforeAFourByteCharacter", Field::kVersion,
                      "a" + Repeat(kGrin, 32), 1, "a" + Repeat(kGrinStored, 31), true},
        // The limits count stored bytes: 1534 bytes of UTF-8 are 1023 stored.
        Utf8SetterRow{"UserStateLongest", Field::kUserState, Repeat(kNi, 511) + "a", 1,
                      Repeat(kNiStored, 511) + "a", false},
        Utf8SetterRow{"UserStateAtLimit", Field::kUserState, Repeat(kNi, 512), 0, "", false},
        Utf8SetterRow{"UserStateFarOverLimit", Field::kUserState, Repeat(kNi, 2000), 0, "",
                      false},
        Utf8SetterRow{"ConfigValueLongest", Field::kConfigValue, Repeat(kNi, 63) + "a", 1,
                      Repeat(kNiStored, 63) + "a", false},
        Utf8SetterRow{"ConfigValueAtLimit", Field::kConfigValue, Repeat(kNi, 64), 0, "", false},
        // An ASCII start is stored as it is and only the rest converted:
        // the limits still count every stored byte, however long the start.
        Utf8SetterRow{"UserStateAsciiThenChineseLongest", Field::kUserState,
                      Repeat("a", 1021) + kNi, 1, Repeat("a", 1021) + kNiStored, false},
        Utf8SetterRow{"UserStateAsciiThenChineseAtLimit", Field::kUserState,
                      Repeat("a", 1022) + kNi, 0, "", false},
        Utf8SetterRow{"UserStateAsciiAtLimit", Field::kUserState, Repeat("a", 1024), 0, "",
                      false},
        Utf8SetterRow{"VersionLongAsciiThenChinese", Field::kVersion, Repeat("v", 1100) + kNi, 1,
                      Repeat("v", 127), false},
        // Not UTF-8: nothing is stored.
        Utf8SetterRow{"LoneLeadByte", Field::kUserState, "ab\xC3", 0, "", false},
        Utf8SetterRow{"StrayContinuation", Field::kVersion, "\x80" "abc", 0, "", false},
        Utf8SetterRow{"Overlong", Field::kUserState, "\xC0\xAF", 0, "", false},
        Utf8SetterRow{"Surrogate", Field::kConfigValue, "\xED\xA0\x80", 0, "", false},
        Utf8SetterRow{"BeyondUnicode", Field::kVersion, "\xF4\x90\x80\x80", 0, "", false},
        Utf8SetterRow{"CutShort", Field::kUserState, "ok" + kNi.substr(0, 2), 0, "", false},
        Utf8SetterRow{"InvalidFarBehindTheCut", Field::kVersion,
                      Repeat("v", 600) + "\xFF", 0, "", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(CoreTest, Utf8SectionAndKeyAddressLikeTheirBytes) {
  Init();
  // Letter case ignored, a zero byte ends the name; a name that no row has,
  // however long, addresses nothing and is accepted.
  const std::string section("NETSONG\0tail", 12);
  EXPECT_EQ(ci::SetConfigUtf8(instance_, section.data(), section.size(), "searchserverdns2",
                              16, "v2", 2),
            1);
  EXPECT_EQ(BytesAt(offsetof(SharedSegment, searchServerDns2), 3), std::string("v2\0", 3));
  const std::string long_key = Repeat(kNi, 800);
  const std::string before = BytesAt(0, VVE_RECORD_SIZE);
  EXPECT_EQ(ci::SetConfigUtf8(instance_, "Netsong", 7, long_key.data(), long_key.size(), "v",
                              1),
            1);
  EXPECT_EQ(BytesAt(0, VVE_RECORD_SIZE), before);
  EXPECT_EQ(ci::SetConfigUtf8(instance_, "Netsong\xFF", 8, "SearchServerDNS2", 16, "v", 1), 0);
  EXPECT_EQ(ci::SetConfigUtf8(instance_, nullptr, 1, "SearchServerDNS2", 16, "v", 1), 0);
  EXPECT_EQ(BytesAt(0, VVE_RECORD_SIZE), before);
}

class QueryUtf8Test : public CoreTest {
 protected:
  struct Reply {
    std::uint32_t code;
    std::size_t length;
    std::string buffer;
  };
  static constexpr char kUntouched = '#';

  Reply Run(const std::string& command, std::size_t capacity = VVE_ANSWER_UTF8_MAX) {
    Reply reply{0, 12345, std::string(capacity, kUntouched)};
    reply.code = ci::QueryUtf8(instance_, command.data(), command.size(), reply.buffer.data(),
                               capacity, &reply.length);
    return reply;
  }
  static bool Untouched(const Reply& reply) {
    return reply.buffer == std::string(reply.buffer.size(), kUntouched);
  }
};

TEST_F(QueryUtf8Test, AnswerFitsOnlyWithRoomForItsTerminator) {
  Init();
  const std::string version = "v" + kNi + kHao;  // 7 bytes of UTF-8
  ASSERT_EQ(ci::SetVerUtf8(instance_, version.data(), version.size()), 1);
  for (std::size_t capacity = 0; capacity <= version.size(); ++capacity) {
    SCOPED_TRACE(capacity);
    const Reply reply = Run("GetVer", capacity);
    EXPECT_EQ(reply.code, VVE_ANSWER_TOO_SMALL);
    EXPECT_EQ(reply.length, version.size());
    EXPECT_TRUE(Untouched(reply));
  }
  const Reply reply = Run("GetVer", version.size() + 1);
  EXPECT_EQ(reply.code, VVE_ANSWERED);
  EXPECT_EQ(reply.length, version.size());
  EXPECT_EQ(reply.buffer, version + '\0');
  std::size_t length = 0;
  EXPECT_EQ(ci::QueryUtf8(instance_, "GetVer", 6, nullptr, 0, &length), VVE_ANSWER_TOO_SMALL);
  EXPECT_EQ(length, version.size());
}

TEST_F(QueryUtf8Test, TheLongestAnswerFitsTheLargestBuffer) {
  Init();
  // Each byte that begins no sequence decodes to U+FFFD, three bytes of
  // UTF-8: 1023 of them are the longest answer.
  ASSERT_EQ(SetUserState(instance_, std::string(1023, '\xFF')), 1);
  const Reply reply = Run("UserState");
  ASSERT_EQ(reply.code, VVE_ANSWERED);
  EXPECT_LE(reply.length + 1, std::size_t{VVE_ANSWER_UTF8_MAX});
  EXPECT_TRUE(IsUtf8(std::string_view(reply.buffer.data(), reply.length)));
  EXPECT_EQ(reply.buffer[reply.length], '\0');
  WideText wide;
  ASSERT_EQ(GetDataByCmd(instance_, VVE_WIDE("UserState"), wide), VVE_ANSWERED);
  EXPECT_EQ(std::string(reply.buffer.data(), reply.length), Utf16ToUtf8(WideView(wide)));
  EXPECT_EQ(Run("UserState", reply.length).code, VVE_ANSWER_TOO_SMALL);
}

TEST_F(QueryUtf8Test, CommandsAndTheirRefusal) {
  Init();
  ASSERT_EQ(SetVer(instance_, "2.4.1"), 1);
  // Parameters, a command longer than any short buffer, codes without answer.
  EXPECT_EQ(Run("GetVersion?any=" + kNi).code, VVE_ANSWERED);
  EXPECT_EQ(Run("GetVer?pad=" + std::string(5000, 'p')).code, VVE_ANSWERED);
  const Reply cache = Run("SetCache", 1);
  EXPECT_EQ(cache.code, VVE_CACHE_OR_FILE_COMMAND);
  EXPECT_EQ(cache.buffer[0], '\0');
  EXPECT_EQ(Run("Resize?w=1").code, VVE_PAGE_EVENT_COMMAND);
  // Not UTF-8, an unknown name, bad pointers: 3 and nothing written.
  for (const std::string& command : {std::string("GetVer\xFF"), "GetVer" + kGrin.substr(0, 3),
                                     std::string("NoSuchCommand")}) {
    const Reply reply = Run(command);
    EXPECT_EQ(reply.code, VVE_NOT_ANSWERED);
    EXPECT_EQ(reply.length, 0u);
    EXPECT_TRUE(Untouched(reply));
  }
  char answer[4] = {kUntouched};
  std::size_t length = 77;
  EXPECT_EQ(ci::QueryUtf8(instance_, nullptr, 3, answer, 4, &length), VVE_NOT_ANSWERED);
  EXPECT_EQ(ci::QueryUtf8(instance_, "GetVer", 6, nullptr, 4, &length), VVE_NOT_ANSWERED);
  EXPECT_EQ(length, 77u);
  EXPECT_EQ(ci::QueryUtf8(instance_, "GetVer", 6, answer, 4, nullptr), VVE_NOT_ANSWERED);
  EXPECT_EQ(answer[0], kUntouched);
}

// A script of hold calls on one instance: I InitShareMem, E ExitShareMem,
// A vve_acquire, R vve_release, F the next mapping creation fails. The digit
// after I and A is the result; after E, R and F, whether the instance is
// ready afterwards.
struct HoldRow {
  const char* name;
  const char* script;
};
// Named by its row, not by its steps, in test names and failures.
void PrintTo(const HoldRow& row, std::ostream* out) { *out << row.name; }

class HoldTest : public CoreTest, public ::testing::WithParamInterface<HoldRow> {
 protected:
  bool Ready() { return ci::SetOpenChargeSong(instance_, 1) == 1; }
};

TEST_P(HoldTest, Script) {
  const std::string script = GetParam().script;
  for (std::size_t i = 0; i + 1 < script.size(); i += 3) {
    const char step = script[i];
    const int expected = script[i + 1] - '0';
    SCOPED_TRACE(script.substr(0, i + 2));
    switch (step) {
      case 'I':
        EXPECT_EQ(ci::InitShareMem(instance_), expected);
        break;
      case 'A':
        EXPECT_EQ(ci::Acquire(instance_), expected);
        break;
      case 'E':
        ci::ExitShareMem(instance_);
        EXPECT_EQ(Ready(), expected == 1);
        break;
      case 'R':
        ci::Release(instance_);
        EXPECT_EQ(Ready(), expected == 1);
        break;
      case 'F':
        fake_.FailCall(Op::kMapView, 1, 8);
        break;
      default:
        FAIL() << "unknown step " << step;
    }
  }
  ci::ExitShareMem(instance_);
  EXPECT_EQ(fake_.open_objects(), 0);
  EXPECT_EQ(fake_.mapped_views(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HoldTest,
    ::testing::Values(
        HoldRow{"LastReleaseGivesBack", "A1 A1 A1 R1 R1 R0 R0 A1 R0"},
        HoldRow{"InitHoldOutlivesReleases", "I1 A1 A1 R1 R1 R1 E0"},
        HoldRow{"AcquireThenInitIsAlreadyInitialised", "A1 I0 R0"},
        HoldRow{"ExitEndsEveryHold", "A1 I0 A1 E0 R0 A1 R0"},
        HoldRow{"InitAfterExitStartsAgain", "I1 E0 I1 A1 E0 A1 R0"},
        HoldRow{"FailedAcquireHoldsNothing", "F0 A0 A1 R0"},
        HoldRow{"FailedInitIsHeldUntilExit", "F0 I0 A0 R0 E0 A1 R0"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CoreTest, FailedAcquireKeepsItsReason) {
  fake_.FailCall(Op::kMapView, 1, 8);
  EXPECT_EQ(ci::Acquire(instance_), 0);
  EXPECT_EQ(fake_.open_objects(), 0);
  char text[256];
  EXPECT_GT(ci::LastFailure(instance_, text, sizeof text), 0u);
  EXPECT_EQ(std::string(text).rfind("MapViewOfFile fail: 0x00000008", 0), 0u);
}

// Two instances on one platform stand for two processes.
TEST(SegmentWasNewTest, TheCreatorSeesNewTheJoinerDoesNot) {
  FaultPlatform platform;
  Instance first{platform, platform.codec()}, second{platform, platform.codec()};
  EXPECT_EQ(ci::SegmentWasNew(first), -1);
  ASSERT_EQ(ci::Acquire(first), 1);
  EXPECT_EQ(ci::SegmentWasNew(first), 1);
  ASSERT_EQ(ci::InitShareMem(second), 1);
  EXPECT_EQ(ci::SegmentWasNew(second), 0);
  ci::Release(first);
  EXPECT_EQ(ci::SegmentWasNew(first), -1);
  // While the second holds it, the segment lives on: joined, not new.
  ASSERT_EQ(ci::Acquire(first), 1);
  EXPECT_EQ(ci::SegmentWasNew(first), 0);
  ci::ExitShareMem(first);
  ci::ExitShareMem(second);
  ASSERT_EQ(ci::InitShareMem(second), 1);
  EXPECT_EQ(ci::SegmentWasNew(second), 1);
  ci::ExitShareMem(second);
}

struct Utf8ReadRow {
  const char* name;
  std::string text;
  bool valid;
};
// Named by its row, not by its bytes, in test names and failures.
void PrintTo(const Utf8ReadRow& row, std::ostream* out) { *out << row.name; }

class IsUtf8Test : public ::testing::TestWithParam<Utf8ReadRow> {};

TEST_P(IsUtf8Test, WellFormedOnly) { EXPECT_EQ(IsUtf8(GetParam().text), GetParam().valid); }

INSTANTIATE_TEST_SUITE_P(
    Rows, IsUtf8Test,
    ::testing::Values(Utf8ReadRow{"Empty", "", true},
                      Utf8ReadRow{"ZeroByte", std::string("\0", 1), true},
                      Utf8ReadRow{"EachWidth", "a\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", true},
                      Utf8ReadRow{"Highest", "\xF4\x8F\xBF\xBF", true},
                      Utf8ReadRow{"LastBeforeSurrogates", "\xED\x9F\xBF", true},
                      Utf8ReadRow{"OverlongTwo", "\xC1\xBF", false},
                      Utf8ReadRow{"OverlongThree", "\xE0\x9F\xBF", false},
                      Utf8ReadRow{"OverlongFour", "\xF0\x8F\xBF\xBF", false},
                      Utf8ReadRow{"Surrogate", "\xED\xBF\xBF", false},
                      Utf8ReadRow{"BeyondUnicode", "\xF4\x90\x80\x80", false},
                      Utf8ReadRow{"LeadF5", "\xF5\x80\x80\x80", false},
                      Utf8ReadRow{"Continuation", "\xBF", false},
                      Utf8ReadRow{"CutShort", "\xF0\x90\x80", false},
                      Utf8ReadRow{"NoContinuation", "\xE4" "ab", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace VuVezodEduVer::testing
