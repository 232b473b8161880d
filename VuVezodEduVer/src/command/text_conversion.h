// Decoding of the segment's narrow texts into UTF-16.
#ifndef VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_
#define VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

// -1 until the first choice, then 54936 or 936 for the life of the library.
using CodePageCache = std::atomic<int>;

// GB18030 where the platform offers it, else GBK; probed once per cache.
// A probe that fails for any reason other than "not offered" keeps GB18030.
int SharedCodePage(platform::Platform& platform, CodePageCache& cache);

// Replaces `out` with the decoding of `text` up to its first zero byte,
// reusing out's storage. Invalid or incomplete sequences become
// substitutes; a failed decoding gives the empty text; the result never
// holds a NUL code unit. Should sizing `out` fail, `out` is left as it was.
void NarrowToWide(platform::Platform& platform, std::string_view text,
                  int code_page, WideText& out);

// The same for a text that holds no zero byte, as a field's text copied up
// to its first one does.
void DecodeText(platform::Platform& platform, std::string_view text, int code_page,
                WideText& out);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_
