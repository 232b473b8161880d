// Decoding of the segment's narrow texts, after the lock, into the caller's
// storage: UTF-16 or UTF-8.
#ifndef VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_
#define VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_

#include <atomic>
#include <cstddef>
#include <string_view>

#include "VuVezodEduVer_c.h"
#include "platform/platform.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

// The code pages of the texts: GB18030 where the platform offers it, else GBK.
inline constexpr int kCodePageGb18030 = VVE_CODE_PAGE_GB18030;
inline constexpr int kCodePageGbk = VVE_CODE_PAGE_GBK;

// -1 until the first choice, then 54936 or 936 for the life of the library.
using CodePageCache = std::atomic<int>;

// GB18030 where the platform offers it, else GBK; probed once per cache,
// which also readies the platform's converter for it. A probe that fails
// for any reason other than "not offered" keeps GB18030.
int SharedCodePage(platform::Platform& platform, CodePageCache& cache);

// Decodes `text`, which holds no zero byte, into out[0..text.size()) and
// returns the number of UTF-16 code units written: invalid or incomplete
// sequences become substitutes, a failed decoding gives none.
std::size_t DecodeText(platform::Platform& platform, std::string_view text, int code_page,
                       WideChar* out);

// The UTF-8 room that the decoding of `bytes` narrow bytes needs: a byte
// yields at most one code unit below U+10000 (three bytes of UTF-8), and a
// surrogate pair comes from four bytes.
constexpr std::size_t Utf8Room(std::size_t bytes) { return 3 * bytes; }

// Decodes `text` (at most 1024 bytes) as DecodeText does, into UTF-8 at
// out[0..Utf8Room(text.size())), and returns the number of bytes written.
std::size_t DecodeTextToUtf8(platform::Platform& platform, std::string_view text,
                             int code_page, char* out);

// Replaces `out` with the decoding of `text`, which holds no zero byte.
// Should growing `out` fail, `out` is left as it was and the failure
// propagates.
void DecodeText(platform::Platform& platform, std::string_view text, int code_page,
                WideText& out);

// The same for `text` up to its first zero byte.
void NarrowToWide(platform::Platform& platform, std::string_view text, int code_page,
                  WideText& out);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_
