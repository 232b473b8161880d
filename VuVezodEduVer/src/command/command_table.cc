#include "command/command_table.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "common/first_match.h"
#include "common/text_helpers.h"

namespace VuVezodEduVer {

namespace {

constexpr std::size_t kCount = std::size(kCommands);

constexpr std::size_t LengthOf(const CommandEntry& entry) {
  return WideView(entry.name).size();
}

constexpr std::size_t kLongest = [] {
  std::size_t longest = 0;
  for (const CommandEntry& e : kCommands) longest = std::max(longest, LengthOf(e));
  return longest;
}();

// The names (all ASCII) in units of `Char`, for comparing a command's own
// units with them: UTF-16, or the bytes of a UTF-8 command.
template <typename Char>
struct Names {
  Char text[kCount][kLongest] = {};
};

template <typename Char>
constexpr Names<Char> kNames = [] {
  Names<Char> names;
  for (std::size_t i = 0; i < kCount; ++i) {
    for (std::size_t j = 0; j < LengthOf(kCommands[i]); ++j) {
      names.text[i][j] = static_cast<Char>(kCommands[i].name[j]);
    }
  }
  return names;
}();

// A row whose length differs costs one comparison of lengths.
template <typename Char>
[[gnu::flatten]] const CommandEntry* Find(std::basic_string_view<Char> name) {
  return FirstMatch<kCount>(
      [&](auto i) {
        constexpr std::size_t length = LengthOf(kCommands[i]);
        return name.size() == length &&
               SameText(name, std::basic_string_view<Char>(kNames<Char>.text[i], length));
      },
      [](auto i) { return &kCommands[i]; });
}

}  // namespace

const CommandEntry* FindCommand(WideView name) { return Find(name); }

const CommandEntry* FindCommand(std::string_view name) { return Find(name); }

}  // namespace VuVezodEduVer
