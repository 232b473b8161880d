// Finding the configuration row of a section and a key, narrow (the setter)
// or UTF-16 (the query).
#ifndef VUVEZODEDUVER_SEGMENT_CONFIG_MATCH_H_
#define VUVEZODEDUVER_SEGMENT_CONFIG_MATCH_H_

#include <string_view>

#include "common/text_helpers.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

// The row of `section` and `key`, each compared whole ignoring the case of
// A-Z, or nullptr.
template <typename Char>
const ConfigField* MatchConfigField(std::basic_string_view<Char> section,
                                    std::basic_string_view<Char> key) {
  for (const ConfigField& row : kConfigFields) {
    if (EqualsIgnoringAsciiCase(key, row.key) && EqualsIgnoringAsciiCase(section, row.section)) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_CONFIG_MATCH_H_
