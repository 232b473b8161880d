// Finding the configuration row of a section and a key, narrow (the setter)
// or UTF-16 (the query), with the rows' literals prepared at compile time
// for comparing a word at a time.
#ifndef VUVEZODEDUVER_SEGMENT_CONFIG_MATCH_H_
#define VUVEZODEDUVER_SEGMENT_CONFIG_MATCH_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "common/first_match.h"
#include "common/text_helpers.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

namespace config_match_detail {

inline constexpr std::size_t kLongestLiteral = 16;

template <typename Char>
struct Row {
  FoldedLiteral<Char, kLongestLiteral> section;
  FoldedLiteral<Char, kLongestLiteral> key;
};

template <typename Char>
constexpr auto PreparedRows() {
  std::array<Row<Char>, std::size(kConfigFields)> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (kConfigFields[i].section.size() > kLongestLiteral ||
        kConfigFields[i].key.size() > kLongestLiteral) {
      throw "a literal of the configuration table is longer than kLongestLiteral";
    }
    rows[i] = {FoldedLiteral<Char, kLongestLiteral>(kConfigFields[i].section),
               FoldedLiteral<Char, kLongestLiteral>(kConfigFields[i].key)};
  }
  return rows;
}

}  // namespace config_match_detail

// The row of `section` and `key`, each compared whole ignoring the case of
// A-Z, or nullptr.
template <typename Char>
[[gnu::flatten]] const ConfigField* MatchConfigField(std::basic_string_view<Char> section,
                                                     std::basic_string_view<Char> key) {
  static constexpr auto kRows = config_match_detail::PreparedRows<Char>();
  return FirstMatch<kRows.size()>(
      [&](auto i) { return kRows[i].key.Matches(key) && kRows[i].section.Matches(section); },
      [](auto i) { return &kConfigFields[i]; });
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_CONFIG_MATCH_H_
