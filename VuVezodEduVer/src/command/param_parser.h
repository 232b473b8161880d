// Every parameter of a parameter text as an ordered map: the whole meaning of
// the text, for checking the command path's own reading of it (which keeps
// only the names its handlers read) and for tools that want every name.
#ifndef VUVEZODEDUVER_COMMAND_PARAM_PARSER_H_
#define VUVEZODEDUVER_COMMAND_PARAM_PARSER_H_

#include <initializer_list>
#include <map>
#include <utility>

#include "common/code_unit_less.h"

namespace VuVezodEduVer {

// An ordered map from name to value, names compared exactly (case included)
// and ordered by unsigned code units, each name at most once. Names and
// values are views of the parsed text, which outlives the map.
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

// Adds the items of `text` (param_items.h) to `params`, a later item of the
// same name replacing the earlier value; entries of other names stay.
void ParseParams(WideView text, ParamMap& params);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_PARAM_PARSER_H_
