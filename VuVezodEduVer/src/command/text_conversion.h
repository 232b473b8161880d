// Decoding of the segment's narrow texts, after the lock, into the caller's
// storage: UTF-16 or UTF-8.
#ifndef VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_
#define VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_

#include <cstddef>
#include <string_view>

#include "VuVezodEduVer_c.h"
#include "platform/code_page_codec.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

// The code page of the texts, or none (code_page 0, the reason in
// `failure`) when neither converter can be had.
struct CodePageChoice {
  int code_page = 0;
  platform::Failure failure;
};

// GB18030 where the codec offers it, else GBK; a probe may ready the
// codec's converter. GB18030 counts as missing only when its probe says
// "not offered" while GBK's succeeds: where both fail, the failure may be
// the process's own (no descriptor or address space to load a converter
// with), and nothing is chosen. A probe of GB18030 that fails for another
// reason says nothing about the code page and keeps it.
CodePageChoice ChooseCodePage(platform::CodePageCodec& codec);

// What DecodeText gives for a text that the codec cannot decode at all
// (its converter cannot be had); nothing has been written then.
inline constexpr std::size_t kNotDecoded = static_cast<std::size_t>(-1);

// Decodes `text`, which holds no zero byte, into out[0..text.size()) and
// returns the number of UTF-16 code units written: invalid or incomplete
// sequences become substitutes; kNotDecoded when it cannot be decoded.
std::size_t DecodeText(platform::CodePageCodec& codec, std::string_view text, int code_page,
                       WideChar* out);

// The UTF-8 room that the decoding of `bytes` narrow bytes needs: a byte
// yields at most one code unit below U+10000 (three bytes of UTF-8), and a
// surrogate pair comes from four bytes.
constexpr std::size_t Utf8Room(std::size_t bytes) { return 3 * bytes; }

// Decodes `text` (at most 1024 bytes) as DecodeText does, into UTF-8 at
// out[0..Utf8Room(text.size())), and returns the number of bytes written,
// or kNotDecoded (nothing written).
std::size_t DecodeTextToUtf8(platform::CodePageCodec& codec, std::string_view text,
                             int code_page, char* out);

// Replaces `out` with the decoding of `text`, which holds no zero byte, and
// returns true; false, with `out` as it was, when it cannot be decoded.
// Should growing `out` fail, `out` is left as it was and the failure
// propagates.
bool DecodeText(platform::CodePageCodec& codec, std::string_view text, int code_page,
                WideText& out);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_TEXT_CONVERSION_H_
