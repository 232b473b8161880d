// The splitting rules of the parameter text.
#include <gtest/gtest.h>

#include "command/param_parser.h"

namespace VuVezodEduVer {
namespace {

struct ParseRow {
  const char* name;
  WideText text;
  ParamMap expected;
};

class ParseParamsTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseParamsTest, Splits) {
  ParamMap params;
  const WideText text = GetParam().text;
  ParseParams(text, params);
  EXPECT_EQ(params, GetParam().expected);
  EXPECT_EQ(text, GetParam().text);
}

const ParseRow kRows[] = {
    {"Empty", VVE_WIDE(""), {}},
    {"OnlyAmpersands", VVE_WIDE("&&&"), {}},
    {"Pairs", VVE_WIDE("section=netsong&key=searchserverdns1"),
     {{VVE_WIDE("key"), VVE_WIDE("searchserverdns1")}, {VVE_WIDE("section"), VVE_WIDE("netsong")}}},
    {"NoEquals", VVE_WIDE("flag"), {{VVE_WIDE("flag"), VVE_WIDE("")}}},
    {"TrailingEquals", VVE_WIDE("flag="), {{VVE_WIDE("flag"), VVE_WIDE("")}}},
    {"ValueKeepsFurtherEquals", VVE_WIDE("a=b=c=="), {{VVE_WIDE("a"), VVE_WIDE("b=c==")}}},
    {"LeadingEqualsDropped", VVE_WIDE("=a=1&==b"), {{VVE_WIDE("a"), VVE_WIDE("1")}, {VVE_WIDE("b"), VVE_WIDE("")}}},
    {"OnlyEqualsAddsNothing", VVE_WIDE("===&a=1&="), {{VVE_WIDE("a"), VVE_WIDE("1")}}},
    {"StrayAmpersands", VVE_WIDE("&a=1&&b=2&"), {{VVE_WIDE("a"), VVE_WIDE("1")}, {VVE_WIDE("b"), VVE_WIDE("2")}}},
    {"LastOccurrenceWins", VVE_WIDE("a=1&a=2&b=3&b"), {{VVE_WIDE("a"), VVE_WIDE("2")}, {VVE_WIDE("b"), VVE_WIDE("")}}},
    {"CaseMakesTwoNames", VVE_WIDE("key=1&KEY=2"), {{VVE_WIDE("KEY"), VVE_WIDE("2")}, {VVE_WIDE("key"), VVE_WIDE("1")}}},
    {"NothingElseIsSpecial", VVE_WIDE(" a =%20+?&q?=x y"),
     {{VVE_WIDE(" a "), VVE_WIDE("%20+?")}, {VVE_WIDE("q?"), VVE_WIDE("x y")}}},
    {"EndsAtFirstNul", WideText(VVE_WIDE("a=1\0b=2"), 7), {{VVE_WIDE("a"), VVE_WIDE("1")}}},
};

INSTANTIATE_TEST_SUITE_P(Rules, ParseParamsTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseParams, AddsToTheMapWithoutClearingIt) {
  ParamMap params{{VVE_WIDE("kept"), VVE_WIDE("1")}, {VVE_WIDE("a"), VVE_WIDE("old")}};
  ParseParams(VVE_WIDE("a=new"), params);
  EXPECT_EQ(params, (ParamMap{{VVE_WIDE("a"), VVE_WIDE("new")}, {VVE_WIDE("kept"), VVE_WIDE("1")}}));
}

TEST(ParseParams, OrdersNamesByUnsignedCodeUnits) {
  ParamMap params;
  ParseParams(VVE_WIDE("\uFFFF=1&b=2&ab=3&a=4"), params);
  std::vector<WideText> names;
  for (const auto& [name, value] : params) names.emplace_back(name);
  EXPECT_EQ(names, (std::vector<WideText>{VVE_WIDE("a"), VVE_WIDE("ab"), VVE_WIDE("b"),
                                          VVE_WIDE("\uFFFF")}));
}

}  // namespace
}  // namespace VuVezodEduVer
