// The C interface over the same core as the C++ calls: the same results and
// the same bytes in the segment, the refusal of null pointers, answers into
// caller buffers of every capacity, and the reason of a failed
// initialisation.
#include <algorithm>
#include <new>
#include <ostream>
#include <vector>

#include "VuVezodEduVer_c.h"
#include "core_fixture.h"
#include "library/c_interface.h"
#include "library/failure_text.h"

namespace VuVezodEduVer::testing {
namespace {

namespace ci = c_interface;

constexpr std::uint16_t kUntouched = 0xBEEF;

class CInterfaceTest : public CoreTest {
 protected:
  struct Reply {
    std::uint32_t code;
    std::size_t length;
    std::vector<std::uint16_t> buffer;
  };

  // Runs the C command call into a buffer of `capacity` code units filled
  // with kUntouched.
  Reply Run(const WideText& command, std::size_t capacity = VVE_ANSWER_MAX) {
    Reply reply{0, 12345, std::vector<std::uint16_t>(capacity, kUntouched)};
    reply.code = ci::GetDataByCmd(instance_, Units(command), command.size(),
                                  reply.buffer.data(), capacity, &reply.length);
    return reply;
  }

  static const std::uint16_t* Units(const WideText& text) {
    return reinterpret_cast<const std::uint16_t*>(text.data());
  }
  static WideText Answer(const Reply& reply) {
    return WideText(reply.buffer.begin(), reply.buffer.begin() + reply.length);
  }
  static bool Untouched(const Reply& reply) {
    for (const std::uint16_t unit : reply.buffer) {
      if (unit != kUntouched) return false;
    }
    return true;
  }

  std::string LastFailure() {
    char text[512];
    const std::size_t length = ci::LastFailure(instance_, text, sizeof text);
    EXPECT_LT(length, sizeof text);
    EXPECT_EQ(std::char_traits<char>::length(text), length);
    return text;
  }
};

// One setter call, made through both interfaces.
struct SetterRow {
  const char* name;
  std::string section, key, text;  // section and key for SetConfig only
  int expected;
};
// Named by its row, not by its bytes, in test names and failures.
void PrintTo(const SetterRow& row, std::ostream* out) { *out << row.name; }

class SameAsCppTest : public ::testing::TestWithParam<SetterRow> {};

// Two processes' worth of instances: one driven through the C++ calls, one
// through the C calls; results and segments must match byte for byte.
TEST_P(SameAsCppTest, SameResultAndSameBytes) {
  const SetterRow& row = GetParam();
  platform::FaultPlatform cpp_platform, c_platform;
  Instance cpp{cpp_platform, cpp_platform.codec()}, c{c_platform, c_platform.codec()};
  ASSERT_EQ(InitShareMem(cpp), 1);
  ASSERT_EQ(ci::InitShareMem(c), 1);
  const std::string& t = row.text;
  int cpp_result, c_result;
  if (row.section.empty() && row.key.empty()) {
    EXPECT_EQ(SetVer(cpp, t), ci::SetVer(c, t.data(), t.size()));
    cpp_result = SetUserState(cpp, t);
    c_result = ci::SetUserState(c, t.data(), t.size());
  } else {
    cpp_result = SetConfig(cpp, row.section, row.key, t);
    c_result = ci::SetConfig(c, row.section.data(), row.section.size(), row.key.data(),
                             row.key.size(), t.data(), t.size());
  }
  EXPECT_EQ(cpp_result, row.expected);
  EXPECT_EQ(c_result, cpp_result);
  EXPECT_EQ(std::memcmp(cpp_platform.MappingBytes(kMappingName),
                        c_platform.MappingBytes(kMappingName), VVE_RECORD_SIZE),
            0);
  ExitShareMem(cpp);
  ci::ExitShareMem(c);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SameAsCppTest,
    ::testing::Values(
        SetterRow{"Empty", "", "", "", 1},
        SetterRow{"Short", "", "", "2.4.1", 1},
        SetterRow{"ZeroInside", "", "", std::string("ab\0cd", 5), 1},
        SetterRow{"LongVersion1023", "", "", std::string(1023, 'v'), 1},
        SetterRow{"UserStateAtLimit", "", "", std::string(1024, 'u'), 0},
        SetterRow{"EarlyZeroStillCounts", "", "", std::string("a\0", 2) + std::string(1022, 'u'),
                  0},
        SetterRow{"Config", "Netsong", "SearchServerDNS2", "dns2.example.cn", 1},
        SetterRow{"ConfigAnyCase", "netsong", "searchserverdns1", "x", 1},
        SetterRow{"ConfigAtLimit", "DNS2CONF", "webproxyip", std::string(128, 'p'), 0},
        SetterRow{"ConfigLongest", "DNS2CONF", "webproxyip", std::string(127, 'p'), 1},
        SetterRow{"SectionWithZero", std::string("Netsong\0x", 9), "SearchServerDNS3", "z", 1},
        SetterRow{"ImageSwitch", "QUAX", "IsOpenImage", "1abc", 1},
        SetterRow{"UnknownPair", "Netsong", "webproxyip", "ignored", 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(CInterfaceTest, NullTextsAreEmptyOnlyWithLengthZero) {
  Init();
  ASSERT_EQ(ci::SetVer(instance_, "kept", 4), 1);
  ASSERT_EQ(ci::SetUserState(instance_, "kept", 4), 1);
  const std::string before = BytesAt(0, VVE_RECORD_SIZE);
  EXPECT_EQ(ci::SetVer(instance_, nullptr, 1), 0);
  EXPECT_EQ(ci::SetUserState(instance_, nullptr, 3), 0);
  EXPECT_EQ(ci::SetConfig(instance_, nullptr, 7, "key", 3, "v", 1), 0);
  EXPECT_EQ(ci::SetConfig(instance_, "Netsong", 7, nullptr, 16, "v", 1), 0);
  EXPECT_EQ(ci::SetConfig(instance_, "Netsong", 7, "SearchServerDNS1", 16, nullptr, 1), 0);
  EXPECT_EQ(BytesAt(0, VVE_RECORD_SIZE), before);
  EXPECT_EQ(fake_.calls(Op::kWait), 2);  // refused before the lock

  EXPECT_EQ(ci::SetVer(instance_, nullptr, 0), 1);
  EXPECT_TRUE(AllZero(4, 128));
  EXPECT_EQ(ci::SetConfig(instance_, "QUAX", 4, "IsOpenImage", 11, nullptr, 0), 1);
  EXPECT_EQ(WordAt(1696), 0u);  // an empty value never sets the image switch
  EXPECT_EQ(ci::SetOpenChargeSong(instance_, -1), 1);
  EXPECT_EQ(BytesAt(1164, 2), std::string("1\0", 2));
}

TEST_F(CInterfaceTest, AnswerFitsOnlyWithRoomForItsTerminator) {
  Init();
  ASSERT_EQ(SetVer(instance_, "2.4.1"), 1);
  for (std::size_t capacity = 0; capacity <= 5; ++capacity) {
    SCOPED_TRACE(capacity);
    const Reply reply = Run(VVE_WIDE("GetVer"), capacity);
    EXPECT_EQ(reply.code, VVE_ANSWER_TOO_SMALL);
    EXPECT_EQ(reply.length, 5u);
    EXPECT_TRUE(Untouched(reply));
  }
  const Reply reply = Run(VVE_WIDE("GetVer"), 6);
  EXPECT_EQ(reply.code, 1u);
  EXPECT_EQ(reply.length, 5u);
  EXPECT_EQ(Answer(reply), VVE_WIDE("2.4.1"));
  EXPECT_EQ(reply.buffer[5], 0);
  // A size query with no buffer at all.
  std::size_t length = 0;
  EXPECT_EQ(ci::GetDataByCmd(instance_, Units(VVE_WIDE("GetVer")), 6, nullptr, 0, &length),
            VVE_ANSWER_TOO_SMALL);
  EXPECT_EQ(length, 5u);
}

TEST_F(CInterfaceTest, LongestAnswersFitTheLargestBuffer) {
  Init();
  const std::string ascii(1023, 'a');
  ASSERT_EQ(SetUserState(instance_, ascii), 1);
  Reply reply = Run(VVE_WIDE("UserState"));
  EXPECT_EQ(reply.code, 1u);
  EXPECT_EQ(reply.length, 1023u);
  EXPECT_EQ(reply.buffer[1023], 0);
  EXPECT_EQ(Run(VVE_WIDE("UserState"), VVE_ANSWER_MAX - 1).code, VVE_ANSWER_TOO_SMALL);

  // Bytes that begin no sequence decode one unit each: the most units a
  // field can give.
  ASSERT_EQ(SetUserState(instance_, std::string(1023, '\xFF')), 1);
  reply = Run(VVE_WIDE("UserState"));
  EXPECT_EQ(reply.code, 1u);
  EXPECT_LE(reply.length, 1023u);
  WideText cpp;
  ASSERT_EQ(Command(VVE_WIDE("UserState"), cpp), 1u);
  EXPECT_EQ(Answer(reply), cpp);

  // A field that another writer filled to its last byte, with no zero byte.
  std::memset(fake_.MappingBytes(kMappingName) + 136, 'z', 1024);
  reply = Run(VVE_WIDE("UserState"));
  EXPECT_EQ(reply.code, 1u);
  EXPECT_EQ(reply.length, 1023u);
  EXPECT_EQ(reply.buffer[1023], 0);
}

struct EmptyAnswerRow {
  const char* name;
  const WideChar* command;
  std::uint32_t code;
};
// Named by its row, not by its bytes, in test names and failures.
void PrintTo(const EmptyAnswerRow& row, std::ostream* out) { *out << row.name; }

class EmptyAnswerTest : public CInterfaceTest,
                        public ::testing::WithParamInterface<EmptyAnswerRow> {};

// Codes 2 and 4 answer the empty text: it needs one unit, its terminator.
// Code 3 writes nothing, whatever the capacity.
TEST_P(EmptyAnswerTest, CodesWithoutAnswer) {
  Init();
  const EmptyAnswerRow& row = GetParam();
  const Reply none = Run(row.command, 0);
  const Reply one = Run(row.command, 1);
  EXPECT_EQ(one.length, 0u);
  if (row.code == 3) {
    EXPECT_EQ(none.code, 3u);
    EXPECT_EQ(one.code, 3u);
    EXPECT_TRUE(Untouched(one));
  } else {
    EXPECT_EQ(none.code, VVE_ANSWER_TOO_SMALL);
    EXPECT_EQ(one.code, row.code);
    EXPECT_EQ(one.buffer[0], 0);
  }
  EXPECT_EQ(none.length, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EmptyAnswerTest,
    ::testing::Values(
        EmptyAnswerRow{"Code2", VVE_WIDE("SetCache"), 2},
        EmptyAnswerRow{"Code4", VVE_WIDE("Resize?w=1"), 4},
        EmptyAnswerRow{"UnknownName", VVE_WIDE("NoSuchCommand"), 3},
        EmptyAnswerRow{"EmptyCommand", VVE_WIDE(""), 3},
        EmptyAnswerRow{"NotAnswered", VVE_WIDE("GetConfig?section=netsong&key=nothing"), 3}),
    [](const auto& info) { return info.param.name; });

TEST_F(CInterfaceTest, CommandIsTheGivenLengthOfCodeUnits) {
  Init();
  ASSERT_EQ(SetVer(instance_, "v"), 1);
  // A NUL inside ends the name, as in the C++ call; the length, not a
  // terminator, ends the command.
  const WideText with_nul(VVE_WIDE("GetVer\0tail"), 11);
  EXPECT_EQ(Run(with_nul).code, 1u);
  const WideText longer = VVE_WIDE("GetVersionXYZ");
  std::size_t length = 0;
  std::uint16_t answer[8];
  EXPECT_EQ(ci::GetDataByCmd(instance_, Units(longer), 10, answer, 8, &length), 1u);
  EXPECT_EQ(ci::GetDataByCmd(instance_, Units(longer), 6, answer, 8, &length), 1u);
  EXPECT_EQ(ci::GetDataByCmd(instance_, Units(longer), 5, answer, 8, &length), 3u);
}

TEST_F(CInterfaceTest, RefusedArgumentsTouchNothing) {
  Init();
  const WideText command = VVE_WIDE("GetVer");
  std::uint16_t answer[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  std::size_t length = 777;
  EXPECT_EQ(ci::GetDataByCmd(instance_, nullptr, 6, answer, 4, &length), 3u);
  EXPECT_EQ(ci::GetDataByCmd(instance_, Units(command), 6, nullptr, 4, &length), 3u);
  EXPECT_EQ(length, 777u);
  EXPECT_EQ(ci::GetDataByCmd(instance_, Units(command), 6, answer, 4, nullptr), 3u);
  EXPECT_EQ(answer[0], kUntouched);
  EXPECT_EQ(fake_.calls(Op::kWait), 0);
  // A null command of length 0 is the empty command: not found.
  EXPECT_EQ(ci::GetDataByCmd(instance_, nullptr, 0, answer, 4, &length), 3u);
  EXPECT_EQ(length, 0u);
}

TEST_F(CInterfaceTest, NotReadyOrBusyWritesNothing) {
  Reply reply = Run(VVE_WIDE("SetCache"));
  EXPECT_EQ(reply.code, 3u);
  EXPECT_EQ(reply.length, 0u);
  EXPECT_TRUE(Untouched(reply));
  EXPECT_EQ(ci::SetVer(instance_, "x", 1), 0);
  Init();
  fake_.ForceWait(platform::WaitOutcome::kTimeout, 1, true);
  reply = Run(VVE_WIDE("SetCache"));
  EXPECT_EQ(reply.code, 3u);
  EXPECT_TRUE(Untouched(reply));
  fake_.ClearFaults();
}

// The whole record under the lock, or nothing at all.
TEST_F(CInterfaceTest, ReadRecordCopiesTheWholeRecordOrNothing) {
  std::vector<unsigned char> out(VVE_RECORD_SIZE + 1, 0xEE);
  const auto untouched = [&] {
    return std::all_of(out.begin(), out.end(), [](unsigned char b) { return b == 0xEE; });
  };
  EXPECT_EQ(ci::ReadRecord(instance_, out.data(), out.size()), 0);  // not initialised
  EXPECT_TRUE(untouched());
  Init();
  ASSERT_EQ(SetVer(instance_, "1.2"), 1);
  ASSERT_EQ(SetConfig(instance_, "QUAX", "IsOpenImage", "1"), 1);
  EXPECT_EQ(ci::ReadRecord(instance_, out.data(), VVE_RECORD_SIZE - 1), 0);
  EXPECT_EQ(ci::ReadRecord(instance_, nullptr, VVE_RECORD_SIZE), 0);
  fake_.ForceWait(platform::WaitOutcome::kTimeout, 1, true);
  EXPECT_EQ(ci::ReadRecord(instance_, out.data(), out.size()), 0);
  EXPECT_TRUE(untouched());
  fake_.ClearFaults();
  const int waits = fake_.calls(Op::kWait);
  EXPECT_EQ(ci::ReadRecord(instance_, out.data(), out.size()), 1);
  EXPECT_EQ(fake_.calls(Op::kWait), waits + 1);  // under the lock
  EXPECT_EQ(std::string(out.begin(), out.end() - 1), BytesAt(0, VVE_RECORD_SIZE));
  EXPECT_EQ(out.back(), 0xEE);  // only the record is written
}

// Chosen by the first initialisation that succeeds, and kept.
TEST_F(CInterfaceTest, CodePageIsTheOneTheFirstSuccessChose) {
  EXPECT_EQ(ci::CodePage(instance_), 0);
  fake_.FailCall(Op::kCreateMapping, 1, 13);
  EXPECT_EQ(ci::InitShareMem(instance_), 0);
  EXPECT_EQ(ci::CodePage(instance_), 0);
  ci::ExitShareMem(instance_);
  fake_.FailProbe(platform::CodePageProbe::kNotOffered, 1, 5);
  Init();
  EXPECT_EQ(ci::CodePage(instance_), VVE_CODE_PAGE_GBK);
  ExitShareMem(instance_);
  Init();
  EXPECT_EQ(ci::CodePage(instance_), VVE_CODE_PAGE_GBK);
}

TEST_F(CInterfaceTest, ExceptionInsideBecomesNotAnswered) {
  Init();
  ASSERT_EQ(SetUserState(instance_, "\xC4\xE3"), 1);
  fake_.RunAfter(Op::kDecode, [] { throw std::bad_alloc(); });
  const Reply reply = Run(VVE_WIDE("UserState"));
  EXPECT_EQ(reply.code, 3u);
  EXPECT_EQ(reply.length, 0u);
  EXPECT_EQ(Run(VVE_WIDE("GetVer")).code, 1u);  // the lock was given back
}

// A stored text whose converter cannot be had is not answered, in every
// interface and by either way into the caller's buffer (straight in, or
// through the stack), and the caller's storage is left as it was.
TEST_F(CInterfaceTest, UndecodableTextIsNotAnsweredAnywhere) {
  Init();
  ASSERT_EQ(SetUserState(instance_, "abc\xC4\xE3"), 1);
  fake_.FailCall(Op::kDecode, 1, 0, true);
  WideText answer = VVE_WIDE("previous");
  EXPECT_EQ(Command(VVE_WIDE("UserState"), answer), 3u);
  EXPECT_EQ(answer, WideText(VVE_WIDE("previous")));
  for (const std::size_t capacity : {std::size_t{VVE_ANSWER_MAX}, std::size_t{3}}) {
    SCOPED_TRACE(capacity);
    const Reply reply = Run(VVE_WIDE("UserState"), capacity);
    EXPECT_EQ(reply.code, 3u);
    EXPECT_EQ(reply.length, 0u);
    EXPECT_TRUE(Untouched(reply));
    std::string utf8(capacity, '#');
    std::size_t length = 12345;
    EXPECT_EQ(ci::QueryUtf8(instance_, "UserState", 9, utf8.data(), capacity, &length), 3u);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(utf8, std::string(capacity, '#'));
  }
  EXPECT_EQ(Command(VVE_WIDE("GetVer"), answer), 1u);  // ASCII needs no converter
}

struct LastFailureRow {
  const char* name;
  Op op;
  platform::ErrorCode error;
  const char* text;
  int step;
};
// Named by its row, not by its bytes, in test names and failures.
void PrintTo(const LastFailureRow& row, std::ostream* out) { *out << row.name; }

class LastFailureTest : public CInterfaceTest,
                        public ::testing::WithParamInterface<LastFailureRow> {};

// The trace line, then the platform's detail (the fault platform's own
// text). The C and the C++ initialisation record the same reason; a success
// clears it.
TEST_P(LastFailureTest, TraceLineOfTheFailedStep) {
  const LastFailureRow& row = GetParam();
  std::uint32_t code = 12345;
  EXPECT_EQ(ci::LastFailure(instance_, nullptr, 0), 0u);
  EXPECT_EQ(ci::LastFailureStep(instance_, &code), 0);
  EXPECT_EQ(code, 12345u);
  fake_.FailCall(row.op, 1, row.error);
  EXPECT_EQ(ci::InitShareMem(instance_), 0);
  EXPECT_EQ(LastFailure(), row.text);
  EXPECT_EQ(ci::LastFailureStep(instance_, &code), row.step);
  EXPECT_EQ(code, row.error);
  EXPECT_EQ(ci::LastFailureStep(instance_, nullptr), row.step);
  ci::ExitShareMem(instance_);
  EXPECT_EQ(LastFailure(), row.text);  // kept until an initialisation succeeds
  EXPECT_EQ(ci::LastFailureStep(instance_, nullptr), row.step);
  fake_.FailCall(row.op, 1, row.error);
  EXPECT_EQ(InitShareMem(instance_), 0);
  EXPECT_EQ(LastFailure(), row.text);
  ExitShareMem(instance_);
  EXPECT_EQ(ci::InitShareMem(instance_), 1);
  EXPECT_EQ(ci::LastFailure(instance_, nullptr, 0), 0u);
  EXPECT_EQ(LastFailure(), "");
  EXPECT_EQ(ci::LastFailureStep(instance_, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LastFailureTest,
    ::testing::Values(
        LastFailureRow{"Mapping", Op::kCreateMapping, 13,
                       "CreateFileMapping fail: 0x0000000d: injected fault", VVE_STEP_MAPPING},
        LastFailureRow{"View", Op::kMapView, 22,
                       "MapViewOfFile fail: 0x00000016: injected fault", VVE_STEP_VIEW},
        LastFailureRow{"Mutex", Op::kCreateMutex, 5, "DeVavoDidid fail: injected fault",
                       VVE_STEP_MUTEX}),
    [](const auto& info) { return info.param.name; });

TEST_F(CInterfaceTest, LastFailureIsCutToFit) {
  fake_.FailCall(Op::kCreateMapping, 1, 13);
  ASSERT_EQ(ci::InitShareMem(instance_), 0);
  const std::string full = "CreateFileMapping fail: 0x0000000d: injected fault";
  for (const std::size_t capacity : {std::size_t{1}, std::size_t{5}, full.size(),
                                     full.size() + 1}) {
    SCOPED_TRACE(capacity);
    std::vector<char> text(capacity, 'x');
    EXPECT_EQ(ci::LastFailure(instance_, text.data(), capacity), full.size());
    const std::size_t written = std::min(capacity - 1, full.size());
    EXPECT_EQ(std::string(text.data()), full.substr(0, written));
  }
  char untouched = 'x';
  EXPECT_EQ(ci::LastFailure(instance_, &untouched, 0), full.size());
  EXPECT_EQ(untouched, 'x');
}

AttachFailure Failure(const WideChar* line, const char* detail) {
  AttachFailure failure;
  KeepLine(line, failure.trace);
  failure.failure = platform::MakeFailure(13, "%s", detail);
  return failure;
}

TEST(FailureTextTest, JoinsTheDetailAndCutsAtACharacterBoundary) {
  char text[256];
  AttachFailure failure = Failure(VVE_WIDE("DeVavoDidid fail:\n"), "/run/user/0/\xE4\xBD\xA0");
  EXPECT_EQ(WriteFailureText(failure, text, sizeof text), 33u);
  EXPECT_EQ(std::string(text), "DeVavoDidid fail: /run/user/0/\xE4\xBD\xA0");
  failure = Failure(VVE_WIDE("MapViewOfFile fail: 0x00000016\n"), "too small");
  WriteFailureText(failure, text, sizeof text);
  EXPECT_EQ(std::string(text), "MapViewOfFile fail: 0x00000016: too small");
  failure = Failure(VVE_WIDE(""), "only a detail");
  WriteFailureText(failure, text, sizeof text);
  EXPECT_EQ(std::string(text), "only a detail");

  failure = Failure(VVE_WIDE("x"), "\xE4\xBD\xA0\xE5\xA5\xBD");  // two 3-byte characters
  EXPECT_EQ(WriteFailureText(failure, text, 7), 9u);
  EXPECT_EQ(std::string(text), "x: \xE4\xBD\xA0");
  EXPECT_EQ(WriteFailureText(failure, text, 6), 9u);
  EXPECT_EQ(std::string(text), "x: ");
  EXPECT_EQ(WriteFailureText(AttachFailure{}, text, sizeof text), 0u);
  EXPECT_EQ(std::string(text), "");
}

}  // namespace
}  // namespace VuVezodEduVer::testing
