#include "command/command_params.h"

#include <iterator>

#include "command/param_items.h"
#include "common/text_helpers.h"

namespace VuVezodEduVer {

namespace {

// Flattened: the scan and its callbacks compile into one loop.
template <typename Char>
[[gnu::flatten]] BasicCommandParams<Char> Parse(std::basic_string_view<Char> text) {
  using View = std::basic_string_view<Char>;
  static constexpr Char kSection[] = {'s', 'e', 'c', 't', 'i', 'o', 'n'};
  static constexpr Char kKey[] = {'k', 'e', 'y'};
  BasicCommandParams<Char> params;
  ForEachParam(text, [&params](View name, View value) {
    if (SameText(name, View(kSection, std::size(kSection)))) {
      params.section = value;
    } else if (SameText(name, View(kKey, std::size(kKey)))) {
      params.key = value;
    }
  });
  return params;
}

}  // namespace

CommandParams ParseCommandParams(WideView text) { return Parse(text); }

BasicCommandParams<char> ParseCommandParams(std::string_view text) { return Parse(text); }

}  // namespace VuVezodEduVer
