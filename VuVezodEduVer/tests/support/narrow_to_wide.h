// A narrow text up to its first zero byte, decoded as a reading command
// decodes it: for tests and fuzz targets that check the decoding of
// arbitrary bytes.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_NARROW_TO_WIDE_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_NARROW_TO_WIDE_H_

#include <algorithm>
#include <string_view>

#include "command/text_conversion.h"

namespace VuVezodEduVer {

inline bool NarrowToWide(platform::CodePageCodec& codec, std::string_view text, int code_page,
                         WideText& out) {
  return DecodeText(codec, text.substr(0, std::min(text.find('\0'), text.size())),
                    code_page, out);
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_NARROW_TO_WIDE_H_
