// A process short of descriptors or of address space at its first
// InitShareMem: it fails, naming the shortage and its remedy, and answers no
// text; once the shortage is over, the same process reads every text as the
// other processes do. It never decodes in another code page for its life,
// nor answers a text it cannot decode as an empty one.
#include <gtest/gtest.h>

#include <string>

#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

// "abc", then 你 (two bytes) and U+1F600 (four bytes, GB18030 only).
const std::string kStored = "abc\xC4\xE3\x94\x39\xFC\x36";

struct ShortageCase {
  const char* name;
  const char* limit;   // for the peer's "limit"
  const char* remedy;  // in the failure text
};

void PrintTo(const ShortageCase& c, std::ostream* out) { *out << c.name; }

class ShortageTest : public ::testing::TestWithParam<ShortageCase> {};

TEST_P(ShortageTest, FirstInitShareMemLosesNoCodePage) {
  const ShortageCase& c = GetParam();
  Peer publisher;
  ASSERT_EQ(publisher.Init(), "1");
  ASSERT_EQ(publisher.SetUserState(kStored), "1");
  const auto expected = publisher.Command(VVE_WIDE("UserState"));
  ASSERT_EQ(expected.first, 1u);

  Peer short_of_it;
  ASSERT_EQ(short_of_it.Ask(std::string("limit ") + c.limit), "ok");
  EXPECT_EQ(short_of_it.Init(), "0");
  const std::string failure = short_of_it.Failure();
  EXPECT_NE(failure.find("neither 54936 nor 936"), std::string::npos) << failure;
  EXPECT_NE(failure.find(c.remedy), std::string::npos) << failure;
  EXPECT_EQ(short_of_it.Command(VVE_WIDE("UserState")).first, 3u);

  ASSERT_EQ(short_of_it.Ask("unlimit"), "ok");
  ASSERT_EQ(short_of_it.Ask("exit"), "ok");
  ASSERT_EQ(short_of_it.Init(), "1");
  EXPECT_EQ(short_of_it.Command(VVE_WIDE("UserState")), expected)
      << "the text is decoded as the publisher decodes it";
  EXPECT_EQ(short_of_it.Quit(), 0);
  EXPECT_EQ(publisher.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ShortageTest,
    ::testing::Values(ShortageCase{"NoDescriptorFree", "nofile", "ulimit -n"},
                      ShortageCase{"AddressSpaceNearlyUsed", "as", "ulimit -v"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace VuVezodEduVer::testing
