#include "command/param_parser.h"

#include "command/param_items.h"

namespace VuVezodEduVer {

void ParseParams(WideView text, ParamMap& params) {
  ForEachParam(text, [&params](WideView name, WideView value) {
    params.insert_or_assign(name, value);
  });
}

}  // namespace VuVezodEduVer
