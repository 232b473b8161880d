// The splitting rules of the parameter text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "command/command_params.h"
#include "support/param_map.h"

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

WideText Wide(const std::string& ascii) { return WideText(ascii.begin(), ascii.end()); }

TEST(ParseParams, KeepsEveryOneOfManyDistinctNamesInOrder) {
  constexpr int kCount = 100000;
  WideText text;
  for (int i = 0; i < kCount; ++i) text += Wide("n" + std::to_string(i) + "=v" + std::to_string(i) + "&");
  ParamMap params;
  ParseParams(text, params);
  ASSERT_EQ(params.size(), static_cast<std::size_t>(kCount));
  EXPECT_TRUE(std::is_sorted(params.begin(), params.end(), [](const auto& a, const auto& b) {
    return CodeUnitLess()(a.first, b.first);
  }));
  for (const int i : {0, 9, 10, 4711, kCount - 1}) {
    const auto it = params.find(Wide("n" + std::to_string(i)));
    ASSERT_NE(it, params.end()) << i;
    EXPECT_EQ(it->second, Wide("v" + std::to_string(i)));
  }
}

TEST(ParseParams, ManyRepeatsOfOneNameKeepTheLast) {
  WideText text;
  for (int i = 0; i < 100000; ++i) text += Wide("a=" + std::to_string(i) + "&");
  ParamMap params;
  ParseParams(text, params);
  EXPECT_EQ(params, (ParamMap{{VVE_WIDE("a"), VVE_WIDE("99999")}}));
}

// The command path keeps only "section" and "key"; it must read them as the
// whole map does, whatever else the text holds.
class CommandParamsTest : public ::testing::TestWithParam<WideText> {};

TEST_P(CommandParamsTest, AgreeWithTheWholeMap) {
  ParamMap params;
  ParseParams(GetParam(), params);
  const auto value = [&params](const WideChar* name) {
    const auto it = params.find(name);
    return it == params.end() ? WideView() : it->second;
  };
  const CommandParams read = ParseCommandParams(GetParam());
  EXPECT_EQ(read.section, value(VVE_WIDE("section")));
  EXPECT_EQ(read.key, value(VVE_WIDE("key")));
}

std::vector<WideText> CommandParamTexts() {
  std::vector<WideText> texts;
  for (const ParseRow& row : kRows) texts.push_back(row.text);
  for (const WideChar* text :
       {VVE_WIDE("section=netsong&key=searchserverdns1"),
        VVE_WIDE("key=k&section=s&key=&section"), VVE_WIDE("=section=a&==key=b=c"),
        VVE_WIDE("Section=x&KEY=y&sections=z&ke=w&keys=v"),
        VVE_WIDE("section&key"), VVE_WIDE("&&section=a&&&key=b&&"),
        VVE_WIDE("xsection=1&section=2&sectionx=3&key=4&keyx=5&xkey=6")}) {
    texts.emplace_back(text);
  }
  texts.emplace_back(VVE_WIDE("section=a\0key=b"), 15);
  return texts;
}

INSTANTIATE_TEST_SUITE_P(Texts, CommandParamsTest, ::testing::ValuesIn(CommandParamTexts()));

}  // namespace
}  // namespace VuVezodEduVer
