// The parameters that GetConfig reads: the values of "section" and
// "key", names matched exactly, the last occurrence winning. Reading them
// keeps nothing else, so a command of any length and any number of items
// costs one pass over its text and no memory beyond these two views.
#ifndef VUVEZODEDUVER_COMMAND_COMMAND_PARAMS_H_
#define VUVEZODEDUVER_COMMAND_COMMAND_PARAMS_H_

#include <string_view>

#include "common/wide_text.h"

namespace VuVezodEduVer {

template <typename Char>
struct BasicCommandParams {
  std::basic_string_view<Char> section;  // empty when absent
  std::basic_string_view<Char> key;
};

using CommandParams = BasicCommandParams<WideChar>;

// Reads the parameter text (up to its first NUL) by the rules of
// param_items.h: UTF-16, or the bytes of an ASCII-compatible text (UTF-8),
// whose special characters are the same single units. The views point into
// `text`.
CommandParams ParseCommandParams(WideView text);
BasicCommandParams<char> ParseCommandParams(std::string_view text);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_COMMAND_PARAMS_H_
