// Decoding of the segment's narrow texts into UTF-16.
#ifndef VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_
#define VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace VuVezodEduVer {

inline constexpr int kCodePageGb18030 = 54936;
inline constexpr int kCodePageGbk = 936;

// -1 until the first choice, then 54936 or 936 for the life of the library.
using CodePageCache = std::atomic<int>;

// GB18030 where the platform offers it, else GBK; probed once per cache.
// A probe that fails for any reason other than "not offered" keeps GB18030.
int SharedCodePage(platform::Platform& platform, CodePageCache& cache);

// UTF-16 code units that the decoding of any field of the segment needs,
// its terminating NUL included: a field holds at most 1023 bytes, and no
// byte decodes to more than one code unit (a four-byte sequence to two).
inline constexpr std::size_t kAnswerCapacity = 1024;

// Decodes `text` up to its first zero byte into `out`, which has room for
// `capacity` code units, and returns the length of the decoding without its
// terminator. Writes the decoding and a terminating NUL only when the length
// is less than `capacity`; otherwise writes nothing. Invalid or incomplete
// sequences become substitutes; a failed decoding gives the empty text.
std::size_t NarrowToWide(platform::Platform& platform, std::string_view text,
                         int code_page, WideChar* out, std::size_t capacity);

// Replaces `out` with the decoding of `text` up to its first zero byte,
// reusing out's storage. Invalid or incomplete sequences become
// substitutes; a failed decoding gives the empty text; the result never
// holds a NUL code unit. Should sizing `out` fail, `out` is left as it was.
void NarrowToWide(platform::Platform& platform, std::string_view text,
                  int code_page, WideText& out);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_
