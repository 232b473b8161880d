// The parameters of a command: "name=value" items joined by "&".
#ifndef VUVEZODEDUVER_COMMAND_PARAM_PARSER_H_
#define VUVEZODEDUVER_COMMAND_PARAM_PARSER_H_

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory_resource>
#include <utility>
#include <vector>

#include "common/code_unit_less.h"

namespace VuVezodEduVer {

// The parameters of one command: an ordered map from name to value, names
// compared exactly (case included) and ordered by unsigned code units, each
// name at most once. Names and values are views of the parsed text, which
// outlives the map. Commands carry a handful of parameters, so the entries
// stand in one sorted array; a command call gives it a stack arena, so
// parsing allocates nothing.
class ParamMap {
  using Entries = std::pmr::vector<std::pair<WideView, WideView>>;

  // Equality by bytes is equality by code units, and cheaper than ordering:
  // with a handful of entries a scan beats a binary search.
  static bool SameName(WideView a, WideView b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(WideChar)) == 0;
  }

 public:
  using value_type = Entries::value_type;
  using const_iterator = Entries::const_iterator;

  ParamMap() = default;
  explicit ParamMap(std::pmr::memory_resource* memory) : entries_(memory) {
    entries_.reserve(kTypicalCount);
  }
  ParamMap(std::initializer_list<value_type> entries) {
    for (const value_type& e : entries) insert_or_assign(e.first, e.second);
  }

  // Sets the value of `name`, adding the name if it is new.
  void insert_or_assign(WideView name, WideView value) {
    const auto at = std::find_if(entries_.begin(), entries_.end(), [name](const auto& e) {
      return !CodeUnitLess()(e.first, name);
    });
    if (at != entries_.end() && SameName(at->first, name)) {
      at->second = value;
    } else {
      entries_.emplace(at, name, value);
    }
  }
  const_iterator find(WideView name) const {
    return std::find_if(entries_.begin(), entries_.end(),
                        [name](const auto& e) { return SameName(e.first, name); });
  }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  friend bool operator==(const ParamMap& a, const ParamMap& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  static constexpr std::size_t kTypicalCount = 8;
  Entries entries_;
};

// Adds the items of `text`, read up to its first NUL, to `params`. Only "&"
// and "=" are special: empty items are skipped, "=" at the start of an item
// is dropped, the name runs to the next "=" and the value is the rest of the
// item; a later item of the same name replaces the earlier value. An item
// made only of "=" has no name and adds nothing.
void ParseParams(WideView text, ParamMap& params);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_PARAM_PARSER_H_
