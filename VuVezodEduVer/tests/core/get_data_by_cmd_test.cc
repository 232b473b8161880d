// Dispatch of command strings: the table, the name rules, the answers.
#include <algorithm>
#include <new>
#include <string>
#include <thread>

#include "command/fetch.h"
#include "core_fixture.h"

namespace VuVezodEduVer::testing {
namespace {

class CommandTest : public CoreTest {
 protected:
  void SetUp() override { Init(); }

  // The result code, and the answer that replaced `previous` (or `previous`
  // itself when the out-string was left untouched).
  std::pair<std::uint32_t, WideText> Run(const WideText& command,
                                         const WideText& previous = VVE_WIDE("previous")) {
    WideText answer = previous;
    const std::uint32_t code = Command(command, answer);
    return {code, answer};
  }
};

struct CodeRow {
  const WideChar* command;
  std::uint32_t code;
};

class CommandCodeTest : public CommandTest,
                        public ::testing::WithParamInterface<CodeRow> {};

TEST_P(CommandCodeTest, KnownNamesReplaceTheAnswerWithTheirCode) {
  const auto expected = std::make_pair(GetParam().code, WideText());  // nothing published
  EXPECT_EQ(Run(GetParam().command), expected);
  // The same after ExitShareMem and InitShareMem.
  ExitShareMem(instance_);
  Init();
  EXPECT_EQ(Run(GetParam().command), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CommandCodeTest,
    ::testing::Values(CodeRow{VVE_WIDE("UserState"), 1}, CodeRow{VVE_WIDE("GetVer"), 1},
                      CodeRow{VVE_WIDE("GetVersion"), 1},
                      CodeRow{VVE_WIDE("GetConfig?section=QUAX&key=IsOpenImage"), 1},
                      CodeRow{VVE_WIDE("OpenChargeSong"), 1}, CodeRow{VVE_WIDE("SetCache"), 2},
                      CodeRow{VVE_WIDE("GetCache?x=1"), 2}, CodeRow{VVE_WIDE("Resize"), 4},
                      CodeRow{VVE_WIDE("Resize?w=1&h=2?"), 4},
                      CodeRow{VVE_WIDE("showwindowex"), 4}, CodeRow{VVE_WIDE("domComplete"), 4},
                      CodeRow{VVE_WIDE("LogRealTime"), 4}, CodeRow{VVE_WIDE("ReadFile"), 2},
                      CodeRow{VVE_WIDE("GetConfig"), 3},
                      CodeRow{VVE_WIDE("GetConfig?section=netsong&key=nothing"), 3}));

class UnknownNameTest : public CommandTest,
                        public ::testing::WithParamInterface<WideText> {};

TEST_P(UnknownNameTest, LeavesTheAnswerUntouched) {
  const auto [code, answer] = Run(GetParam());
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(answer, VVE_WIDE("previous"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnknownNameTest,
    ::testing::Values(WideText(), WideText(VVE_WIDE("?")), WideText(VVE_WIDE("getver")),
                      WideText(VVE_WIDE("GETVER")), WideText(VVE_WIDE(" GetVer")),
                      WideText(VVE_WIDE("GetVer ")), WideText(VVE_WIDE("GetVer\u0301")),
                      WideText(VVE_WIDE("Get?Ver")), WideText(VVE_WIDE("\0GetVer"), 7),
                      WideText(VVE_WIDE("GetVersio")), WideText(VVE_WIDE("GetVersionn")),
                      WideText(VVE_WIDE("OpenChargeSongs")), WideText(VVE_WIDE("ReadFilE")),
                      WideText(VVE_WIDE("G\u0165tVer"))));

TEST_F(CommandTest, NameEndsAtQuestionMarkOrNul) {
  ASSERT_EQ(SetVer(instance_, "9.9"), 1);
  for (const WideText& command :
       {WideText(VVE_WIDE("GetVer")), WideText(VVE_WIDE("GetVer?")),
        WideText(VVE_WIDE("GetVer?a=1&b=2?c")), WideText(VVE_WIDE("GetVer\0junk"), 11),
        WideText(VVE_WIDE("GetVersion?GetVer"))}) {
    EXPECT_EQ(Run(command), std::make_pair(1u, WideText(VVE_WIDE("9.9"))));
  }
}

TEST_F(CommandTest, OnlyTheFirstQuestionMarkSplits) {
  ASSERT_EQ(SetConfig(instance_, "Netsong", "SearchServerDNS1", "dns"), 1);
  EXPECT_EQ(Run(VVE_WIDE("GetConfig?section=netsong&key=searchserverdns1?")).first, 3u);
  EXPECT_EQ(Run(VVE_WIDE("GetConfig?x=?&section=netsong&key=searchserverdns1")),
            std::make_pair(1u, WideText(VVE_WIDE("dns"))));
}

struct ConfigReadRow {
  const WideChar* params;
  int field;  // index into the published values, -1 for no answer
};

class ConfigReadTest : public CommandTest,
                       public ::testing::WithParamInterface<ConfigReadRow> {};

TEST_P(ConfigReadTest, AnswersTheAddressedField) {
  const char* values[] = {"proxy", "dns1", "dns2", "dns3", "Y"};
  ASSERT_EQ(SetConfig(instance_, "DNS2CONF", "webproxyip", values[0]), 1);
  ASSERT_EQ(SetConfig(instance_, "Netsong", "SearchServerDNS1", values[1]), 1);
  ASSERT_EQ(SetConfig(instance_, "Netsong", "SearchServerDNS2", values[2]), 1);
  ASSERT_EQ(SetConfig(instance_, "Netsong", "SearchServerDNS3", values[3]), 1);
  ASSERT_EQ(SetConfig(instance_, "QUAX", "IsOpenImage", "Yes"), 1);
  const auto [code, answer] = Run(WideText(VVE_WIDE("GetConfig?")) + GetParam().params);
  if (GetParam().field < 0) {
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(answer, WideText());  // replaced by the empty text
  } else {
    const std::string expected = values[GetParam().field];
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(answer, WideText(expected.begin(), expected.end()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConfigReadTest,
    ::testing::Values(
        ConfigReadRow{VVE_WIDE("section=dns2conf&key=webproxyip"), 0},
        ConfigReadRow{VVE_WIDE("section=netsong&key=searchserverdns1"), 1},
        ConfigReadRow{VVE_WIDE("key=SearchServerDNS2&section=NETSONG"), 2},
        ConfigReadRow{VVE_WIDE("section=netsong&key=searchserverdns3&extra=1"), 3},
        ConfigReadRow{VVE_WIDE("section=quax&key=isopenimage"), 4},
        ConfigReadRow{VVE_WIDE("section=x&section=netsong&key=searchserverdns1"), 1},
        ConfigReadRow{VVE_WIDE("Section=netsong&key=searchserverdns1"), -1},
        ConfigReadRow{VVE_WIDE("section=netsong&KEY=searchserverdns1"), -1},
        ConfigReadRow{VVE_WIDE("section=netsong &key=searchserverdns1"), -1},
        ConfigReadRow{VVE_WIDE("section= netsong&key=searchserverdns1"), -1},
        ConfigReadRow{VVE_WIDE("section=dns2conf&key=searchserverdns1"), -1},
        ConfigReadRow{VVE_WIDE("section=NetSong&key=SEARCHSERVERDNS1"), 1},
        // Units that differ from a letter or a digit only in bit 0x20 or in
        // their high byte.
        ConfigReadRow{VVE_WIDE("section=netsong&key=searchserverdns\u0011"), -1},
        ConfigReadRow{VVE_WIDE("section=ne\u0174song&key=searchserverdns1"), -1},
        ConfigReadRow{VVE_WIDE("section=n\u0045tsong&key=searchserverdns1"), 1},
        ConfigReadRow{VVE_WIDE("section=QUA@&key=IsOpenImage"), -1},
        ConfigReadRow{VVE_WIDE("section=netsong"), -1}, ConfigReadRow{VVE_WIDE(""), -1}));

TEST_F(CommandTest, AnswersAtTheWidestWidths) {
  ASSERT_EQ(SetVer(instance_, std::string(127, 'v')), 1);
  ASSERT_EQ(SetUserState(instance_, std::string(1023, 'u')), 1);
  ASSERT_EQ(SetConfig(instance_, "Netsong", "SearchServerDNS3", std::string(127, 'd')), 1);
  EXPECT_EQ(Run(VVE_WIDE("GetVersion")).second, WideText(127, 'v'));
  EXPECT_EQ(Run(VVE_WIDE("UserState")).second, WideText(1023, 'u'));
  EXPECT_EQ(Run(VVE_WIDE("GetConfig?section=netsong&key=searchserverdns3")).second,
            WideText(127, 'd'));
  ASSERT_EQ(SetOpenChargeSong(instance_, 5), 1);
  EXPECT_EQ(Run(VVE_WIDE("OpenChargeSong")), std::make_pair(1u, WideText(VVE_WIDE("1"))));
}

// Fields that a foreign writer left without a zero byte are read up to
// their last byte, the place of the library's own terminator, and no
// further: never beyond the field, never longer than a stored text can be.
TEST_F(CommandTest, FieldWithoutZeroByteIsReadUpToItsLastByte) {
  unsigned char* bytes = fake_.MappingBytes(kMappingName);
  std::memset(bytes, 'z', VVE_RECORD_SIZE);
  EXPECT_EQ(Run(VVE_WIDE("GetVer")).second, WideText(127, 'z'));
  EXPECT_EQ(Run(VVE_WIDE("UserState")).second, WideText(1023, 'z'));
  EXPECT_EQ(Run(VVE_WIDE("OpenChargeSong")).second, WideText(3, 'z'));
  EXPECT_EQ(Run(VVE_WIDE("GetConfig?section=QUAX&key=IsOpenImage")).second, WideText(3, 'z'));
}

TEST_F(CommandTest, SameStringAsCommandAndAnswer) {
  ASSERT_EQ(SetConfig(instance_, "Netsong", "SearchServerDNS2", "same"), 1);
  WideText text = VVE_WIDE("GetConfig?section=netsong&key=searchserverdns2");
  EXPECT_EQ(Command(text, text), 1u);
  EXPECT_EQ(text, VVE_WIDE("same"));
}

TEST_F(CommandTest, DecodesWithTheSharedCodePage) {
  ASSERT_EQ(SetUserState(instance_, "\xC4\xE3\xBA\xC3"), 1);
  EXPECT_EQ(Run(VVE_WIDE("UserState")).second, WideText(VVE_WIDE("\u4F60\u597D")));
}

// The decoding runs with the lock and the in-process guard given back, so
// whatever it throws leaves neither held. (The out-string's growth, the one
// allocation, leaves it whole when it fails: alloc_failure_main.cc.)
TEST_F(CommandTest, FailureWhileDecodingHoldsNothing) {
  ASSERT_EQ(SetUserState(instance_, "\xC4\xE3"), 1);
  fake_.RunAfter(Op::kDecode, [] { throw std::bad_alloc(); });
  WideText answer = VVE_WIDE("previous");
  EXPECT_THROW(Command(VVE_WIDE("UserState"), answer), std::bad_alloc);
  std::thread([&] {
    EXPECT_EQ(instance_.state.mutex->Wait(0), platform::WaitOutcome::kAcquired);
    instance_.state.mutex->Release();
  }).join();
  EXPECT_EQ(Run(VVE_WIDE("GetVer")).first, 1u);  // the in-process guard is free too
}

// The command is the caller's memory: it is read in full before the lock is
// taken, and the lock is held only to copy the field.
TEST_F(CommandTest, CommandIsNotReadUnderTheLock) {
  ASSERT_EQ(SetConfig(instance_, "Netsong", "SearchServerDNS1", "dns"), 1);
  WideText command = VVE_WIDE("GetConfig?section=netsong&key=searchserverdns1");
  fake_.RunAfter(Op::kWait, [&command] { std::fill(command.begin(), command.end(), '&'); });
  EXPECT_EQ(Run(command), std::make_pair(1u, WideText(VVE_WIDE("dns"))));
}

TEST_F(CommandTest, DecodesAfterTheLockIsGivenBack) {
  ASSERT_EQ(SetUserState(instance_, "\xC4\xE3"), 1);
  fake_.RunAfter(Op::kDecode, [&] {
    std::thread([&] {
      EXPECT_EQ(instance_.state.mutex->Wait(0), platform::WaitOutcome::kAcquired);
      instance_.state.mutex->Release();
    }).join();
  });
  EXPECT_EQ(Run(VVE_WIDE("UserState")), std::make_pair(1u, WideText(VVE_WIDE("\u4F60"))));
}

TEST_F(CommandTest, LongCommandOfDistinctNamesIsAnsweredWithOneShortHold) {
  ASSERT_EQ(SetConfig(instance_, "Netsong", "SearchServerDNS2", "dns2"), 1);
  WideText command = VVE_WIDE("GetConfig?key=x&section=netsong");
  for (int i = 0; i < 100000; ++i) {
    const std::string item = "&p" + std::to_string(i) + "=" + std::to_string(i);
    command.append(item.begin(), item.end());
  }
  command += VVE_WIDE("&key=searchserverdns2");
  const int waits = fake_.calls(Op::kWait);
  EXPECT_EQ(Run(command), std::make_pair(1u, WideText(VVE_WIDE("dns2"))));
  EXPECT_EQ(fake_.calls(Op::kWait), waits + 1);
}

TEST_F(CommandTest, UnknownNameGivesTheLockBack) {
  ASSERT_EQ(Run(VVE_WIDE("Nope")).first, 3u);
  std::thread([&] {
    EXPECT_EQ(instance_.state.mutex->Wait(0), platform::WaitOutcome::kAcquired);
    instance_.state.mutex->Release();
  }).join();
}

// The one fetch behind every interface: the field's bytes, copied once,
// and the dispatch's code, returned with the lock given back; an unknown
// name is not known and fetches nothing.
struct FetchRow {
  const WideChar* command;
  bool known;
  const char* text;
  std::uint32_t code;
};

class FetchTest : public CommandTest, public ::testing::WithParamInterface<FetchRow> {};

TEST_P(FetchTest, CopiesTheFieldOnceAndGivesTheLockBack) {
  ASSERT_EQ(SetVer(instance_, "9.9"), 1);
  const int waits = fake_.calls(Op::kWait);
  const FetchedAnswer fetched = FetchAnswer(instance_, GetParam().command);
  EXPECT_EQ(fetched.known, GetParam().known);
  EXPECT_EQ(fetched.text(), GetParam().text);
  EXPECT_EQ(fetched.code, GetParam().code);
  if (fetched.known) {
    EXPECT_EQ(fetched.code_page, instance_.code_page.load());
  }
  EXPECT_EQ(fake_.calls(Op::kWait), waits + (GetParam().known ? 1 : 0));
  // The UTF-8 query's fetch reads the bytes of the same (ASCII) command.
  const WideView wide(GetParam().command);
  const std::string bytes(wide.begin(), wide.end());
  const FetchedAnswer narrow = FetchAnswer(instance_, std::string_view(bytes));
  EXPECT_EQ(narrow.known, fetched.known);
  EXPECT_EQ(narrow.text(), fetched.text());
  EXPECT_EQ(narrow.code, fetched.code);
  std::thread([&] {
    EXPECT_EQ(instance_.state.mutex->Wait(0), platform::WaitOutcome::kAcquired);
    instance_.state.mutex->Release();
  }).join();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FetchTest,
    ::testing::Values(FetchRow{VVE_WIDE("GetVer"), true, "9.9", 1},
                      FetchRow{VVE_WIDE("ReadFile?x"), true, "", 2},
                      FetchRow{VVE_WIDE("GetConfig?section=x"), true, "", 3},
                      FetchRow{VVE_WIDE("GetConfig?=&key=SEARCHserverdns2&section=netsong"),
                               true, "", 1},
                      FetchRow{VVE_WIDE("showwindowex"), true, "", 4},
                      FetchRow{VVE_WIDE("GetVersion?section=a?b"), true, "9.9", 1},
                      FetchRow{VVE_WIDE("getver"), false, "", 3},
                      FetchRow{VVE_WIDE("Nope"), false, "", 3}));

TEST_F(CoreTest, CommandsAfterExitReturnThreeUntouched) {
  Init();
  ExitShareMem(instance_);
  WideText answer = VVE_WIDE("previous");
  EXPECT_EQ(Command(VVE_WIDE("GetVer"), answer), 3u);
  EXPECT_EQ(answer, VVE_WIDE("previous"));
  EXPECT_EQ(fake_.calls(Op::kWait), 0);
}

}  // namespace
}  // namespace VuVezodEduVer::testing
