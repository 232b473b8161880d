// Every parameter of a parameter text as an ordered map: the whole meaning
// of the text, for checking the command path's own reading of it, which
// keeps only "section" and "key".
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_PARAM_MAP_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_PARAM_MAP_H_

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>

#include "command/param_items.h"
#include "common/wide_text.h"

namespace VuVezodEduVer {

// Ordering by code units as unsigned 16-bit numbers, whatever the
// signedness of the platform's wide character type.
struct CodeUnitLess {
  using is_transparent = void;
  bool operator()(WideView a, WideView b) const {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
      if (a[i] != b[i]) {
        return static_cast<std::uint16_t>(a[i]) < static_cast<std::uint16_t>(b[i]);
      }
    }
    return a.size() < b.size();
  }
};

// An ordered map from name to value, names compared exactly (case included),
// each name at most once. Names and values are views of the parsed text,
// which outlives the map.
class ParamMap {
  using Entries = std::map<WideView, WideView, CodeUnitLess>;

 public:
  using value_type = Entries::value_type;
  using const_iterator = Entries::const_iterator;

  ParamMap() = default;
  ParamMap(std::initializer_list<std::pair<WideView, WideView>> entries) {
    for (const auto& [name, value] : entries) insert_or_assign(name, value);
  }

  // Sets the value of `name`, adding the name if it is new.
  void insert_or_assign(WideView name, WideView value) {
    entries_.insert_or_assign(name, value);
  }
  const_iterator find(WideView name) const { return entries_.find(name); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  friend bool operator==(const ParamMap& a, const ParamMap& b) {
    return a.entries_ == b.entries_;
  }

 private:
  Entries entries_;
};

// Adds the items of `text` (command/param_items.h) to `params`, a later item
// of the same name replacing the earlier value; entries of other names stay.
inline void ParseParams(WideView text, ParamMap& params) {
  ForEachParam(text, [&params](WideView name, WideView value) {
    params.insert_or_assign(name, value);
  });
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_PARAM_MAP_H_
