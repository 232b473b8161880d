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
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
      if (a[i] != b[i]) {
        return static_cast<std::uint16_t>(a[i]) < static_cast<std::uint16_t>(b[i]);
      }
    }
    return a.size() < b.size();
  }
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_CODE_UNIT_LESS_H_
