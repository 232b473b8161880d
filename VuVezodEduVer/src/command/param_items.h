// The splitting rules of a parameter text: "name=value" items joined by "&",
// read up to the first NUL. Only "&" and "=" are special: empty items are
// skipped, "=" at the start of an item is dropped, the name runs to the next
// "=" and the value is the rest of the item. An item made only of "=" has no
// name and yields nothing. One pass, each code unit looked at once, nothing
// kept: what to keep is the caller's choice.
#ifndef VUVEZODEDUVER_COMMAND_PARAM_ITEMS_H_
#define VUVEZODEDUVER_COMMAND_PARAM_ITEMS_H_

#include <cstddef>
#include <string_view>

#include "common/text_helpers.h"

namespace VuVezodEduVer {

// Calls visit(name, value) for each item of `text` (UTF-16, or the bytes of
// an ASCII-compatible text), in the order of the text, with views of it.
// Each code unit is looked at once: a name is scanned for the next
// separator, a value for the end of its item.
template <typename Char, typename Visit>
void ForEachParam(std::basic_string_view<Char> text, Visit&& visit) {
  using View = std::basic_string_view<Char>;
  constexpr Char kAmpersand = '&';
  constexpr Char kEquals = '=';
  const auto view = [](const Char* from, const Char* to) {
    return View(from, static_cast<std::size_t>(to - from));
  };
  const Char* p = text.data();
  const Char* const end = p + text.size();
  while (p != end) {
    while (*p == kEquals) {
      if (++p == end) return;
    }
    const Char* const name_end = FindFirstOf<kEquals, kAmpersand, Char(0)>(p, end);
    const Char* item_end = name_end;
    if (name_end == end || *name_end != kEquals) {
      if (name_end != p) visit(view(p, name_end), View());
    } else {
      item_end = FindFirstOf<kAmpersand, Char(0)>(name_end + 1, end);
      visit(view(p, name_end), view(name_end + 1, item_end));
    }
    if (item_end == end || *item_end == 0) return;
    p = item_end + 1;
  }
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_PARAM_ITEMS_H_
