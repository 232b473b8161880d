// ParseParams over arbitrary UTF-16 text: whatever the text, every entry is
// a name=value item of it, with no separator or NUL inside; and the command
// path's own reading of "section" and "key" agrees with the whole map.
#include "command/command_params.h"
#include "support/param_map.h"
#include "fuzz_support.h"

namespace VuVezodEduVer::fuzz {
namespace {

constexpr WideChar kAmpersand = '&';
constexpr WideChar kEquals = '=';

// Whether `part` lies inside `whole` (an empty view anywhere counts).
bool Inside(WideView part, WideView whole) {
  return part.empty() || (part.data() >= whole.data() &&
                          part.data() + part.size() <= whole.data() + whole.size());
}

void CheckEntry(WideView text, WideView name, WideView value) {
  Require(!name.empty(), "names are not empty");
  Require(!Contains(name, kEquals) && !Contains(name, kAmpersand),
          "names hold no '=' or '&'");
  Require(!Contains(value, kAmpersand), "values hold no '&'");
  Require(!Contains(name, 0) && !Contains(value, 0), "entries hold no NUL");
  const WideView read = text.substr(0, text.find(WideChar(0)));
  Require(Inside(name, read) && Inside(value, read),
          "entries are views of the text before its first NUL");
  const WideText item =
      value.empty() ? WideText(name) : WideText(name) + kEquals + WideText(value);
  Require(read.find(item) != WideView::npos, "each entry is an item of the text");
}

void CheckInput(const std::uint8_t* data, std::size_t size) {
  const WideText text = WideFromBytes(data, size);
  ParamMap params;
  ParseParams(text, params);
  for (const auto& [name, value] : params) CheckEntry(text, name, value);

  // A text read again adds nothing new: each of its items is there already.
  const auto value = [&params](const WideChar* name) {
    const auto it = params.find(name);
    return it == params.end() ? WideView() : it->second;
  };
  const CommandParams read = ParseCommandParams(text);
  Require(read.section == value(VVE_WIDE("section")) && read.key == value(VVE_WIDE("key")),
          "the command path reads section and key as the whole map does");

  ParamMap again = params;
  ParseParams(text, again);
  Require(again == params, "parsing a text twice changes nothing");
}

}  // namespace
}  // namespace VuVezodEduVer::fuzz

VVE_FUZZ_TARGET(VuVezodEduVer::fuzz::CheckInput)
