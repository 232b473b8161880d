// The trace lines' formatting, which every platform shares: the code as
// eight lowercase hex digits, and a buffer never overrun.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "segment/debug_trace.h"

namespace VuVezodEduVer {
namespace {

struct FormatRow {
  const char* name;
  const WideChar* format;
  platform::ErrorCode code;
  const WideChar* expected;
};

class FormatTraceLineTest : public ::testing::TestWithParam<FormatRow> {};

TEST_P(FormatTraceLineTest, PutsTheCodeAsEightLowercaseHexDigits) {
  WideChar buffer[64];
  FormatTraceLine(buffer, std::size(buffer), GetParam().format, GetParam().code);
  EXPECT_EQ(WideText(buffer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FormatTraceLineTest,
    ::testing::Values(
        FormatRow{"LeadingZeros", VVE_WIDE("MapViewOfFile fail: 0x%08x\n"), 5,
                  VVE_WIDE("MapViewOfFile fail: 0x00000005\n")},
        FormatRow{"AllDigitsLowercase", VVE_WIDE("CreateFileMapping fail: 0x%08x\n"),
                  0xDEADBEEFu, VVE_WIDE("CreateFileMapping fail: 0xdeadbeef\n")},
        FormatRow{"NoDirective", VVE_WIDE("DeVavoDidid fail:\n"), 0xABCu,
                  VVE_WIDE("DeVavoDidid fail:\n")},
        FormatRow{"PercentAtTheEnd", VVE_WIDE("a%0"), 1, VVE_WIDE("a%0")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatTraceLine, CutsWithinTheBufferAndAlwaysTerminates) {
  const WideChar* const format = VVE_WIDE("MapViewOfFile fail: 0x%08x\n");
  const WideText whole = VVE_WIDE("MapViewOfFile fail: 0x00000abc\n");
  // Sizes that cut the literal, the digits, and the line feed.
  for (const std::size_t size : {1u, 8u, 23u, 27u, 31u, 32u}) {
    WideChar buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), WideChar('#'));
    FormatTraceLine(buffer, size, format, 0xABCu);
    const WideText cut(buffer);
    EXPECT_EQ(cut, whole.substr(0, size - 1)) << "size " << size;
    EXPECT_EQ(buffer[size], WideChar('#')) << "nothing written beyond size " << size;
  }
  WideChar untouched = WideChar('#');
  FormatTraceLine(&untouched, 0, format, 0xABCu);
  EXPECT_EQ(untouched, WideChar('#'));
}

}  // namespace
}  // namespace VuVezodEduVer
