#include "command/command_params.h"

#include "command/param_items.h"
#include "common/text_helpers.h"

namespace VuVezodEduVer {

// Flattened: the scan and its callbacks compile into one loop.
[[gnu::flatten]] CommandParams ParseCommandParams(WideView text) {
  static constexpr WideView kSection = VVE_WIDE("section");
  static constexpr WideView kKey = VVE_WIDE("key");
  CommandParams params;
  ForEachParam(text, [&params](WideView name, WideView value) {
    if (SameText(name, kSection)) {
      params.section = value;
    } else if (SameText(name, kKey)) {
      params.key = value;
    }
  });
  return params;
}

}  // namespace VuVezodEduVer
