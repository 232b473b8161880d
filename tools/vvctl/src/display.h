// Output for people: texts quoted with visible escapes, lines converted
// from UTF-8 to the user's locale.
#ifndef VVCTL_DISPLAY_H_
#define VVCTL_DISPLAY_H_

#include <string>
#include <string_view>

#include "segment_layout.h"

namespace vvctl {

// A command-line argument (locale encoding) as UTF-8 for messages; bytes
// that the locale does not decode are shown as \xNN.
std::string ArgumentText(std::string_view typed);

// One line (a line feed is added) on standard output / standard error.
void PrintOut(std::string_view utf8);
void PrintErr(std::string_view utf8);

// A field's value as dump and watch show it: the word, or the quoted text
// with a note when no zero byte ends it.
std::string FieldValueText(const FieldValue& value);

}  // namespace vvctl

#endif  // VVCTL_DISPLAY_H_
