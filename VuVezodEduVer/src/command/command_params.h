// The parameters that GetConfig reads: the values of "section" and
// "key", names matched exactly, the last occurrence winning. Reading them
// keeps nothing else, so a command of any length and any number of items
// costs one pass over its text and no memory beyond these two views.
#ifndef VUVEZODEDUVER_COMMAND_COMMAND_PARAMS_H_
#define VUVEZODEDUVER_COMMAND_COMMAND_PARAMS_H_

#include "common/wide_text.h"

namespace VuVezodEduVer {

struct CommandParams {
  WideView section;  // empty when absent
  WideView key;
};

// Reads the parameter text (up to its first NUL) by the rules of
// param_items.h. The views point into `text`.
CommandParams ParseCommandParams(WideView text);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_COMMAND_PARAMS_H_
