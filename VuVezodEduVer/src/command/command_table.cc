#include "command/command_table.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/unit_words.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

namespace {

constexpr CommandEntry kRegistrations[] = {
    {VVE_WIDE("UserState"), &ReadUserState, kAnswered},
    {VVE_WIDE("GetVer"), &ReadVersion, kAnswered},
    {VVE_WIDE("GetVersion"), &ReadVersion, kAnswered},
    {VVE_WIDE("GetConfig"), &ReadConfig, kAnswered},
    {VVE_WIDE("OpenChargeSong"), &ReadChargeSong, kAnswered},
    {VVE_WIDE("SetCache"), nullptr, kCacheOrFileCommand},
    {VVE_WIDE("GetCache"), nullptr, kCacheOrFileCommand},
    {VVE_WIDE("Resize"), nullptr, kPageEventCommand},
    {VVE_WIDE("showwindowex"), nullptr, kPageEventCommand},
    {VVE_WIDE("domComplete"), nullptr, kPageEventCommand},
    {VVE_WIDE("LogRealTime"), nullptr, kPageEventCommand},
    {VVE_WIDE("ReadFile"), nullptr, kCacheOrFileCommand},
};
constexpr std::size_t kCount = std::size(kRegistrations);

constexpr std::size_t LengthOf(const CommandEntry& entry) {
  return std::basic_string_view<WideChar>(entry.name).size();
}

constexpr std::size_t kLongest = [] {
  std::size_t longest = 0;
  for (const CommandEntry& e : kRegistrations) longest = std::max(longest, LengthOf(e));
  return longest;
}();

// The entries grouped by the length of their names: those of length n are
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
    for (const CommandEntry& e : kRegistrations) {
      if (LengthOf(e) == n) table.entries[next++] = &e;
    }
  }
  table.first[kLongest + 1] = next;
  return table;
}();

}  // namespace

const CommandEntry* CommandTable::Find(WideView name) const {
  if (name.size() > kLongest || !registered_.load(std::memory_order_acquire)) return nullptr;
  const std::size_t end = kByLength.first[name.size() + 1];
  for (std::size_t i = kByLength.first[name.size()]; i != end; ++i) {
    const CommandEntry* entry = kByLength.entries[i];
    if (SameUnits(entry->name, name.data(), name.size())) {
      return entry;
    }
  }
  return nullptr;
}

std::size_t CommandTable::size() const {
  return registered_.load(std::memory_order_acquire) ? kCount : 0;
}

void RegisterCommands(CommandTable& table) {
  table.registered_.store(true, std::memory_order_release);
}

}  // namespace VuVezodEduVer
