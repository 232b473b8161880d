#include "command/command_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "common/text_helpers.h"

namespace VuVezodEduVer {

namespace {

constexpr CommandEntry kCommands[] = {
    {VVE_WIDE("UserState"), kAnswered, AnsweredBy::kField, RecordFieldNamed("userState")},
    {VVE_WIDE("GetVer"), kAnswered, AnsweredBy::kField, RecordFieldNamed("version")},
    {VVE_WIDE("GetVersion"), kAnswered, AnsweredBy::kField, RecordFieldNamed("version")},
    {VVE_WIDE("GetConfig"), kAnswered, AnsweredBy::kSectionAndKey, nullptr},
    {VVE_WIDE("OpenChargeSong"), kAnswered, AnsweredBy::kField, RecordFieldNamed("chargeSong")},
    {VVE_WIDE("SetCache"), kCacheOrFileCommand, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("GetCache"), kCacheOrFileCommand, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("Resize"), kPageEventCommand, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("showwindowex"), kPageEventCommand, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("domComplete"), kPageEventCommand, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("LogRealTime"), kPageEventCommand, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("ReadFile"), kCacheOrFileCommand, AnsweredBy::kCodeAlone, nullptr},
};
constexpr std::size_t kCount = std::size(kCommands);

constexpr std::size_t LengthOf(const CommandEntry& entry) {
  return WideView(entry.name).size();
}

constexpr std::size_t kLongest = [] {
  std::size_t longest = 0;
  for (const CommandEntry& e : kCommands) longest = std::max(longest, LengthOf(e));
  return longest;
}();

// The rows grouped by the length of their names: those of length n are
// entries[first[n] .. first[n + 1]).
struct ByLength {
  std::array<std::size_t, kLongest + 2> first{};
  std::array<const CommandEntry*, kCount> entries{};
};

constexpr ByLength kByLength = [] {
  ByLength table;
  std::size_t next = 0;
  for (std::size_t n = 0; n <= kLongest; ++n) {
    table.first[n] = next;
    for (std::size_t i = 0; i < kCount; ++i) {
      if (LengthOf(kCommands[i]) == n) table.entries[next++] = &kCommands[i];
    }
  }
  table.first[kLongest + 1] = next;
  return table;
}();

// The names (all ASCII) in units of `Char`, in the order of
// kByLength.entries, for comparing a command's own units with them: UTF-16,
// or the bytes of a UTF-8 command.
template <typename Char>
struct Names {
  Char text[kCount][kLongest] = {};
};

template <typename Char>
constexpr Names<Char> kNames = [] {
  Names<Char> names;
  for (std::size_t i = 0; i < kCount; ++i) {
    const CommandEntry& entry = *kByLength.entries[i];
    for (std::size_t j = 0; j < LengthOf(entry); ++j) {
      names.text[i][j] = static_cast<Char>(entry.name[j]);
    }
  }
  return names;
}();

template <typename Char>
const CommandEntry* Find(std::basic_string_view<Char> name) {
  if (name.size() > kLongest) return nullptr;
  const std::size_t end = kByLength.first[name.size() + 1];
  for (std::size_t i = kByLength.first[name.size()]; i != end; ++i) {
    if (SameText(name, std::basic_string_view<Char>(kNames<Char>.text[i], name.size()))) {
      return kByLength.entries[i];
    }
  }
  return nullptr;
}

}  // namespace

const CommandEntry* FindCommand(WideView name) { return Find(name); }

const CommandEntry* FindCommand(std::string_view name) { return Find(name); }

}  // namespace VuVezodEduVer
