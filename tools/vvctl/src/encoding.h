// Text encodings: the user's locale (typed arguments, printed output), the
// segment's GB18030 and the library's UTF-16. Conversions go through the
// system's converters (codec.h); UTF-8 <-> UTF-16 is done here. Lenient conversions never fail: each byte
// sequence that cannot be decoded or encoded becomes one substitute.
#ifndef VVCTL_ENCODING_H_
#define VVCTL_ENCODING_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "VuVezodEduVer.h"

namespace vvctl {

// SystemCodeset() (codec.h), asked once: on POSIX the locale's, "UTF-8"
// where that is the C or POSIX locale (no LANG, LC_ALL or LC_CTYPE, or one
// that names no installed locale); "UTF-8" on Windows.
const std::string& LocaleCodeset();
bool LocaleIsUtf8();

// The encoding that the segment's texts are in, as the library chose it
// (vve_code_page): "GB18030", or "GBK" where the system lacks GB18030.
const char* SegmentCodeset();

struct ConversionFailure {
  std::string reason;  // empty when the conversion succeeded
  explicit operator bool() const { return !reason.empty(); }
};

// Exact conversion; fails on the first byte sequence that is invalid in
// `from` or has no equivalent in `to`, saying where.
ConversionFailure Convert(const char* from, const char* to,
                          std::string_view in, std::string& out);

// Typed text (locale encoding) to UTF-8, exactly.
ConversionFailure LocaleToUtf8(std::string_view in, std::string& out);

// UTF-8 for display in the user's locale; what the locale cannot show
// becomes '?', and `replaced` says whether anything did.
std::string Utf8ToLocale(std::string_view utf8, bool& replaced);

// Segment bytes to UTF-8; invalid or incomplete sequences become U+FFFD.
std::string SegmentToUtf8(std::string_view bytes);

// UTF-8 to UTF-16; invalid UTF-8 becomes U+FFFD. (The other way is the
// library's Utf16ToUtf8.)
VuVezodEduVer::WideText Utf8ToUtf16(std::string_view utf8);

}  // namespace vvctl

#endif  // VVCTL_ENCODING_H_
