#include "command/command_params.h"

#include "command/param_items.h"
#include "common/unit_words.h"

namespace VuVezodEduVer {

namespace {

bool IsName(WideView name, WideView expected) {
  return name.size() == expected.size() &&
         SameUnits(name.data(), expected.data(), name.size());
}

}  // namespace

// Flattened: the scan and its callbacks compile into one loop.
[[gnu::flatten]] CommandParams ParseCommandParams(WideView text) {
  static constexpr WideView kSection = VVE_WIDE("section");
  static constexpr WideView kKey = VVE_WIDE("key");
  CommandParams params;
  ForEachParam(text, [&params](WideView name, WideView value) {
    if (IsName(name, kSection)) {
      params.section = value;
    } else if (IsName(name, kKey)) {
      params.key = value;
    }
  });
  return params;
}

}  // namespace VuVezodEduVer
