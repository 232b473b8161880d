// A command's name and its parameter text: the name runs to the first "?"
// and ends early at a NUL; the parameters follow the first "?", which is
// searched over the whole command when a NUL ends the name.
#ifndef VUVEZODEDUVER_COMMAND_COMMAND_SPLIT_H_
#define VUVEZODEDUVER_COMMAND_COMMAND_SPLIT_H_

#include <cstddef>
#include <string_view>

#include "common/text_helpers.h"

namespace VuVezodEduVer {

template <typename Char>
struct SplitCommand {
  std::basic_string_view<Char> name;
  std::basic_string_view<Char> params;
};

// UTF-16, or the bytes of an ASCII-compatible text.
template <typename Char>
SplitCommand<Char> SplitNameAndParams(std::basic_string_view<Char> command) {
  using View = std::basic_string_view<Char>;
  constexpr Char kQuestion = '?';
  const Char* const begin = command.data();
  const Char* const end = begin + command.size();
  const Char* const stop = FindFirstOf<kQuestion, Char(0)>(begin, end);
  const Char* question = stop;
  if (stop != end && *stop == 0) question = FindFirstOf<kQuestion>(stop + 1, end);
  SplitCommand<Char> split{View(begin, static_cast<std::size_t>(stop - begin)), View()};
  if (question != end) {
    split.params = View(question + 1, static_cast<std::size_t>(end - question - 1));
  }
  return split;
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_COMMAND_SPLIT_H_
