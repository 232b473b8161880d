// The parameters of a command: "name=value" items joined by "&".
#ifndef VUVEZODEDUVER_COMMAND_PARAM_PARSER_H_
#define VUVEZODEDUVER_COMMAND_PARAM_PARSER_H_

#include <map>
#include <memory_resource>

#include "common/code_unit_less.h"

namespace VuVezodEduVer {

// Names compared exactly (case included), ordered by unsigned code units.
// Names and values are views of the parsed text, which outlives the map; a
// command call gives the map a stack arena, so parsing allocates nothing.
using ParamMap = std::pmr::map<WideView, WideView, CodeUnitLess>;

// Adds the items of `text`, read up to its first NUL, to `params`. Only "&"
// and "=" are special: empty items are skipped, "=" at the start of an item
// is dropped, the name runs to the next "=" and the value is the rest of the
// item; a later item of the same name replaces the earlier value. An item
// made only of "=" has no name and adds nothing.
void ParseParams(WideView text, ParamMap& params);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_PARAM_PARSER_H_
