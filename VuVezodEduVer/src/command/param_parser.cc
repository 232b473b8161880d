#include "command/param_parser.h"

namespace VuVezodEduVer {

namespace {

constexpr WideChar kAmpersand = '&';
constexpr WideChar kEquals = '=';

// One item: leading "=" dropped, the name up to the next "=", the value the
// rest. Nothing is added for an item that is empty or only "=".
void ParseItem(const WideChar* begin, const WideChar* end, ParamMap& params) {
  while (begin != end && *begin == kEquals) ++begin;
  if (begin == end) return;
  const WideChar* equals = begin;
  while (equals != end && *equals != kEquals) ++equals;
  const WideView name(begin, static_cast<std::size_t>(equals - begin));
  const WideView value =
      equals == end ? WideView() : WideView(equals + 1, static_cast<std::size_t>(end - equals - 1));
  params.insert_or_assign(name, value);
}

}  // namespace

void ParseParams(WideView text, ParamMap& params) {
  const WideChar* item = text.data();
  const WideChar* const end = text.data() + text.size();
  for (const WideChar* p = item;; ++p) {
    if (p == end || *p == 0) {
      ParseItem(item, p, params);
      return;
    }
    if (*p == kAmpersand) {
      ParseItem(item, p, params);
      item = p + 1;
    }
  }
}

}  // namespace VuVezodEduVer
