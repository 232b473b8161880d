// A process short of descriptors or of address space. Its first
// InitShareMem fails where opening the named objects needs what is short
// (naming the shortage and its remedy), or succeeds where it does not. A
// text of ASCII and two-byte characters needs nothing loaded and is
// answered as the other processes answer it; a text that needs iconv's
// converter, which the process cannot load while short, is not answered,
// never answered empty or decoded in another code page. Once the shortage
// is over, the same process reads every text as the other processes do.
#include <gtest/gtest.h>

#include <string>

#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

// "abc", then 你 (two bytes) and U+1F600 (four bytes, GB18030 only).
const std::string kStored = "abc\xC4\xE3\x94\x39\xFC\x36";
// 你好: two-byte characters alone.
const std::string kVersion = "\xC4\xE3\xBA\xC3";

struct ShortageCase {
  const char* name;
  const char* limit;   // for the peer's "limit"
  const char* init;    // what the first InitShareMem gives while short
  const char* remedy;  // in the failure text of one that fails
};

void PrintTo(const ShortageCase& c, std::ostream* out) { *out << c.name; }

class ShortageTest : public ::testing::TestWithParam<ShortageCase> {};

TEST_P(ShortageTest, LosesNoCodePage) {
  const ShortageCase& c = GetParam();
  Peer publisher;
  ASSERT_EQ(publisher.Init(), "1");
  ASSERT_EQ(publisher.SetUserState(kStored), "1");
  ASSERT_EQ(publisher.SetVer(kVersion), "1");
  const auto user_state = publisher.Command(VVE_WIDE("UserState"));
  const auto version = publisher.Command(VVE_WIDE("GetVer"));
  ASSERT_EQ(user_state.first, 1u);
  ASSERT_EQ(version.first, 1u);

  Peer short_of_it;
  ASSERT_EQ(short_of_it.Ask(std::string("limit ") + c.limit), "ok");
  const std::string init = short_of_it.Init();
  ASSERT_EQ(init, c.init);
  if (init == "0") {
    const std::string failure = short_of_it.Failure();
    EXPECT_NE(failure.find(c.remedy), std::string::npos) << failure;
  } else {
    EXPECT_EQ(short_of_it.Command(VVE_WIDE("GetVer")), version)
        << "the tables need nothing loaded";
  }
  EXPECT_EQ(short_of_it.Command(VVE_WIDE("UserState")).first, 3u);

  ASSERT_EQ(short_of_it.Ask("unlimit"), "ok");
  if (init == "0") {
    ASSERT_EQ(short_of_it.Ask("exit"), "ok");
    ASSERT_EQ(short_of_it.Init(), "1");
  }
  EXPECT_EQ(short_of_it.Command(VVE_WIDE("UserState")), user_state)
      << "the text is decoded as the publisher decodes it";
  EXPECT_EQ(short_of_it.Command(VVE_WIDE("GetVer")), version);
  EXPECT_EQ(short_of_it.Quit(), 0);
  EXPECT_EQ(publisher.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ShortageTest,
    ::testing::Values(ShortageCase{"NoDescriptorFree", "nofile", "0", "ulimit -n"},
                      ShortageCase{"AddressSpaceNearlyUsed", "as", "1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace VuVezodEduVer::testing
