// Ordering of UTF-16 texts by their code units as unsigned 16-bit numbers,
// whatever the signedness of the platform's wide character type. Transparent,
// so that maps can be searched with a view without building a key.
#ifndef VUVEZODEDUVER_COMMON_CODE_UNIT_LESS_H_
#define VUVEZODEDUVER_COMMON_CODE_UNIT_LESS_H_

#include <algorithm>
#include <cstdint>

#include "common/wide_text.h"

namespace VuVezodEduVer {

struct CodeUnitLess {
  using is_transparent = void;
  bool operator()(WideView a, WideView b) const {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](auto x, auto y) {
          return static_cast<std::uint16_t>(x) < static_cast<std::uint16_t>(y);
        });
  }
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_CODE_UNIT_LESS_H_
