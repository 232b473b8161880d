// The splitting rules of a parameter text: "name=value" items joined by "&",
// read up to the first NUL. Only "&" and "=" are special: empty items are
// skipped, "=" at the start of an item is dropped, the name runs to the next
// "=" and the value is the rest of the item. An item made only of "=" has no
// name and yields nothing. One pass, each code unit looked at once, nothing
// kept: what to keep is the caller's choice.
#ifndef VUVEZODEDUVER_COMMAND_PARAM_ITEMS_H_
#define VUVEZODEDUVER_COMMAND_PARAM_ITEMS_H_

#include <cstddef>

#include "common/code_unit_scan.h"

namespace VuVezodEduVer {

// Calls visit(name, value) for each item of `text`, in the order of the text,
// with views of it. Only the separators and NULs are visited one by one.
template <typename Visit>
void ForEachParam(WideView text, Visit&& visit) {
  constexpr WideChar kAmpersand = '&';
  constexpr WideChar kEquals = '=';
  const auto view = [](const WideChar* from, const WideChar* to) {
    return WideView(from, static_cast<std::size_t>(to - from));
  };
  const WideChar* name = text.data();  // past the item's leading "="
  const WideChar* equals = nullptr;    // the "=" that ends the name, if seen
  const auto end_item = [&](const WideChar* at) {
    if (equals != nullptr) {
      visit(view(name, equals), view(equals + 1, at));
    } else if (at != name) {
      visit(view(name, at), WideView());
    }
  };
  const WideChar* const end = text.data() + text.size();
  const bool whole = ForEachOf<kEquals, kAmpersand, 0>(
      text.data(), end, [&](const WideChar* at) {
        if (*at != kEquals) {
          end_item(at);
          name = at + 1;
          equals = nullptr;
          return *at != 0;
        }
        if (equals == nullptr) {
          if (at == name) {
            ++name;
          } else {
            equals = at;
          }
        }
        return true;
      });
  if (whole) end_item(end);
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_PARAM_ITEMS_H_
