// What the setters leave at each offset of the segment, as a process that
// reads the record by offset finds it.
#include <thread>

#include "core_fixture.h"

namespace VuVezodEduVer::testing {
namespace {

constexpr std::size_t kReservedWords[] = {0, 132, 1168, 1300, 1432, 1564};

class SettersTest : public CoreTest {
 protected:
  void SetUp() override { Init(); }
};

TEST_F(SettersTest, VersionIsCutAt127BytesAndClearedBehind) {
  EXPECT_EQ(SetVer(instance_, std::string(200, 'v')), 1);
  EXPECT_EQ(BytesAt(4, 127), std::string(127, 'v'));
  EXPECT_EQ(Bytes(131)[0], 0);
  EXPECT_EQ(SetVer(instance_, "abc"), 1);
  EXPECT_EQ(BytesAt(4, 3), "abc");
  EXPECT_TRUE(AllZero(7, 125));
  EXPECT_EQ(SetVer(instance_, ""), 1);
  EXPECT_TRUE(AllZero(4, 128));
}

TEST_F(SettersTest, VersionCutKeepsTheLeadByteOfASplitCharacter) {
  // 126 ASCII bytes, then a two-byte character whose lead byte is the 127th.
  const std::string text = std::string(126, 'a') + "\xC4\xE3";
  EXPECT_EQ(SetVer(instance_, text), 1);
  EXPECT_EQ(Bytes(130)[0], 0xC4);
  EXPECT_EQ(Bytes(131)[0], 0);
}

TEST_F(SettersTest, UserStateLimitCountsEveryByte) {
  EXPECT_EQ(SetUserState(instance_, std::string(1023, 'u')), 1);
  EXPECT_EQ(BytesAt(136, 1023), std::string(1023, 'u'));
  EXPECT_EQ(Bytes(1159)[0], 0);
  EXPECT_EQ(SetUserState(instance_, std::string(1024, 'x')), 0);
  std::string early_zero(1024, 'y');
  early_zero[3] = '\0';
  EXPECT_EQ(SetUserState(instance_, early_zero), 0);
  EXPECT_EQ(BytesAt(136, 1023), std::string(1023, 'u'));  // kept
  EXPECT_EQ(SetUserState(instance_, ""), 1);
  EXPECT_TRUE(AllZero(136, 1024));
}

TEST_F(SettersTest, CopiesStopAtTheFirstZeroByte) {
  EXPECT_EQ(SetUserState(instance_, std::string("ab\0cd", 5)), 1);
  EXPECT_EQ(BytesAt(136, 5), std::string("ab\0\0\0", 5));
}

TEST_F(SettersTest, ChargeSongStoresOneCharacterAndTheFlag) {
  for (const int on : {0, 1, 2, -1, 0}) {
    EXPECT_EQ(SetOpenChargeSong(instance_, on), 1);
    EXPECT_EQ(WordAt(1160), 1u);
    EXPECT_EQ(BytesAt(1164, 4), std::string(on ? "1" : "0") + std::string(3, '\0'));
  }
}

struct ConfigRow {
  const char* section;
  const char* key;
  int offset;  // of the field written, or -1 for none
};

class ConfigTest : public SettersTest,
                   public ::testing::WithParamInterface<ConfigRow> {};

TEST_P(ConfigTest, AddressesTheFieldIgnoringOnlyAsciiCase) {
  const ConfigRow& row = GetParam();
  const std::string before = BytesAt(0, VVE_RECORD_SIZE);
  const std::string value(127, 'c');
  EXPECT_EQ(SetConfig(instance_, row.section, row.key, value), 1);
  std::string expected = before;
  if (row.offset >= 0) expected.replace(row.offset, 127, value);
  EXPECT_EQ(BytesAt(0, VVE_RECORD_SIZE), expected);
  if (row.offset >= 0) {
    EXPECT_EQ(SetConfig(instance_, row.section, row.key, ""), 1);
    EXPECT_TRUE(AllZero(row.offset, 128));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ConfigTest,
    ::testing::Values(ConfigRow{"DNS2CONF", "webproxyip", 1172},
                      ConfigRow{"dns2conf", "WEBPROXYIP", 1172},
                      ConfigRow{"Netsong", "SearchServerDNS1", 1304},
                      ConfigRow{"NETSONG", "SEARCHSERVERDNS2", 1436},
                      ConfigRow{"netsong", "searchserverdns3", 1568},
                      ConfigRow{" Netsong", "SearchServerDNS1", -1},
                      ConfigRow{"Netsong", "SearchServerDNS1 ", -1},
                      ConfigRow{"DNS2CONF", "SearchServerDNS1", -1},
                      ConfigRow{"Netsong", "webproxyip", -1},
                      // Bytes that differ from a digit only in bit 0x20, or
                      // from a letter only in the top bit.
                      ConfigRow{"Netsong", "SearchServerDNS\x11", -1},
                      ConfigRow{"DNS\x12" "CONF", "webproxyip", -1},
                      ConfigRow{"Ne\xF4song", "SearchServerDNS1", -1},
                      ConfigRow{"", "", -1}));

TEST_F(SettersTest, SectionWithZeroByteInsideMatchesItsText) {
  EXPECT_EQ(SetConfig(instance_, std::string("Netsong\0xx", 10), "SearchServerDNS1", "v"), 1);
  EXPECT_EQ(BytesAt(1304, 2), std::string("v\0", 2));
}

TEST_F(SettersTest, ConfigValueOf128BytesIsRefusedBeforeTheLock) {
  ASSERT_EQ(SetConfig(instance_, "Netsong", "SearchServerDNS2", "kept"), 1);
  const int waits = fake_.calls(Op::kWait);
  std::string long_value(128, 'x');
  long_value[1] = '\0';
  for (const char* key : {"SearchServerDNS2", "nothing", "IsOpenImage"}) {
    EXPECT_EQ(SetConfig(instance_, "Netsong", key, long_value), 0);
  }
  EXPECT_EQ(SetConfig(instance_, "QUAX", "IsOpenImage", std::string(128, 'x')), 0);
  EXPECT_EQ(fake_.calls(Op::kWait), waits);
  EXPECT_EQ(BytesAt(1436, 5), std::string("kept\0", 5));
  EXPECT_EQ(WordAt(1696), 0u);
}

TEST_F(SettersTest, ImageSwitchStoresTheFirstByteOnly) {
  EXPECT_EQ(SetConfig(instance_, "quax", "isopenimage", "abc"), 1);
  EXPECT_EQ(WordAt(1696), 1u);
  EXPECT_EQ(BytesAt(1700, 4), std::string("a\0\0\0", 4));
  EXPECT_EQ(SetConfig(instance_, "QUAX", "IsOpenImage", ""), 1);  // no effect
  EXPECT_EQ(BytesAt(1700, 4), std::string("a\0\0\0", 4));
  EXPECT_EQ(SetConfig(instance_, "QUAX", "IsOpenImage", std::string("\0z", 2)), 1);
  EXPECT_EQ(WordAt(1696), 1u);
  EXPECT_TRUE(AllZero(1700, 4));
}

TEST_F(SettersTest, ReservedWordsStayZeroAfterEverySetter) {
  SetVer(instance_, std::string(300, '\xFF'));
  SetUserState(instance_, std::string(1023, '\xFF'));
  SetOpenChargeSong(instance_, 7);
  for (const char* key : {"SearchServerDNS1", "SearchServerDNS2", "SearchServerDNS3"}) {
    SetConfig(instance_, "Netsong", key, std::string(127, '\xFF'));
  }
  SetConfig(instance_, "DNS2CONF", "webproxyip", std::string(127, '\xFF'));
  SetConfig(instance_, "QUAX", "IsOpenImage", "\xFF\xFF");
  for (const std::size_t offset : kReservedWords) EXPECT_EQ(WordAt(offset), 0u) << offset;
  for (const std::size_t end : {131, 1159, 1299, 1431, 1563, 1695}) {
    EXPECT_EQ(Bytes(end)[0], 0) << end;
  }
  EXPECT_TRUE(AllZero(1166, 2));
  EXPECT_TRUE(AllZero(1702, 2));
}

TEST_F(CoreTest, SettersFailAtOnceWhenNotInitialised) {
  EXPECT_EQ(SetVer(instance_, "v"), 0);
  EXPECT_EQ(SetUserState(instance_, "u"), 0);
  EXPECT_EQ(SetOpenChargeSong(instance_, 1), 0);
  EXPECT_EQ(SetConfig(instance_, "QUAX", "IsOpenImage", "1"), 0);
  EXPECT_EQ(fake_.calls(Op::kWait), 0);
}

TEST_F(SettersTest, TooLongUserStateGivesTheLockBack) {
  ASSERT_EQ(SetUserState(instance_, std::string(2000, 'x')), 0);
  std::thread([&] {
    EXPECT_EQ(instance_.state.mutex->Wait(0), platform::WaitOutcome::kAcquired);
    instance_.state.mutex->Release();
  }).join();
}

}  // namespace
}  // namespace VuVezodEduVer::testing
