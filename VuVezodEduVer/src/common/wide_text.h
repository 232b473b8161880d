// The library's UTF-16 text types: WideText (public), its code unit, a view
// of it, and wide literals of the same type on every platform.
#ifndef VUVEZODEDUVER_COMMON_WIDE_TEXT_H_
#define VUVEZODEDUVER_COMMON_WIDE_TEXT_H_

#include <string_view>

#include "VuVezodEduVer.h"

namespace VuVezodEduVer {

using WideChar = WideText::value_type;
using WideView = std::basic_string_view<WideChar>;

static_assert(sizeof(WideChar) == 2, "WideText holds UTF-16 code units");

}  // namespace VuVezodEduVer

#if defined(_WIN32)
#define VVE_WIDE(text) L##text
#else
#define VVE_WIDE(text) u##text
#endif

#endif  // VUVEZODEDUVER_COMMON_WIDE_TEXT_H_
