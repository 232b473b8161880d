#include "command/param_parser.h"

namespace VuVezodEduVer {

namespace {

constexpr WideText::value_type kAmpersand = '&';
constexpr WideText::value_type kEquals = '=';

void ParseItem(WideView item, ParamMap& params) {
  const std::size_t start = item.find_first_not_of(kEquals);
  if (start == WideView::npos) return;  // empty, or only "="
  item.remove_prefix(start);
  const std::size_t equals = item.find(kEquals);
  const WideView name = item.substr(0, equals);
  const WideView value =
      equals == WideView::npos ? WideView() : item.substr(equals + 1);
  params.insert_or_assign(WideText(name), WideText(value));
}

}  // namespace

void ParseParams(WideView text, ParamMap& params) {
  text = text.substr(0, text.find(WideText::value_type(0)));
  while (!text.empty()) {
    const std::size_t amp = text.find(kAmpersand);
    ParseItem(text.substr(0, amp), params);
    if (amp == WideView::npos) break;
    text.remove_prefix(amp + 1);
  }
}

}  // namespace VuVezodEduVer
