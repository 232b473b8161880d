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
// kByLength.entries[kByLength.first[n] .. kByLength.first[n + 1]).
struct ByLength {
  std::array<std::size_t, kLongest + 2> first{};
  std::array<const CommandEntry*, kCount> entries{};
};

constexpr ByLength kByLength = [] {
  ByLength table;
  std::size_t next = 0;
  for (std::size_t n = 0; n <= kLongest; ++n) {
    table.first[n] = next;
    for (const CommandEntry& e : kCommands) {
      if (LengthOf(e) == n) table.entries[next++] = &e;
    }
  }
  table.first[kLongest + 1] = next;
  return table;
}();

}  // namespace

const CommandEntry* FindCommand(WideView name) {
  if (name.size() > kLongest) return nullptr;
  const std::size_t end = kByLength.first[name.size() + 1];
  for (std::size_t i = kByLength.first[name.size()]; i != end; ++i) {
    const CommandEntry* entry = kByLength.entries[i];
    if (SameText(name, WideView(entry->name, name.size()))) return entry;
  }
  return nullptr;
}

}  // namespace VuVezodEduVer
