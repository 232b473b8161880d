// The conversions between the segment's code pages and Unicode: whether a
// code page can be had, decoding narrow texts into UTF-16 and encoding UTF-8
// into a code page. One implementation per OS (linux/: iconv with tables
// made from it at build time; win32/: the system's conversions), and a
// fault-injecting one kept with the tests (tests/support/fault_platform.h).
#ifndef VUVEZODEDUVER_PLATFORM_CODE_PAGE_CODEC_H_
#define VUVEZODEDUVER_PLATFORM_CODE_PAGE_CODEC_H_

#include <cstddef>
#include <string_view>

#include "VuVezodEduVer_c.h"
#include "common/wide_text.h"
#include "platform/failure.h"

namespace VuVezodEduVer::platform {

// The outcome of CodePageCodec::Probe.
struct CodePageProbe {
  enum Outcome {
    kOffered,     // the code page can be converted; its converter is ready
    kNotOffered,  // the system has no such code page, or cannot load it
    kFailed,      // the probe failed for another reason, which says nothing
                  // of the code page
  };
  Outcome outcome = kFailed;
  Failure failure;  // set unless kOffered
};

// The outcome of CodePageCodec::Encode.
struct EncodeResult {
  enum Outcome {
    kEncoded,  // the whole text is in `out`
    kCut,      // the text can be encoded, but only the whole characters
               // that fit the capacity are in `out`
    kRefused,  // a character that the code page cannot hold; `out` is void
  };
  Outcome outcome = kRefused;
  std::size_t length = 0;  // the bytes written to `out`
};

// Calls on one codec may come from any thread; none allocates.
class CodePageCodec {
 public:
  virtual ~CodePageCodec() = default;

  // Tells whether `code_page` can be decoded. What the decoding needs to
  // read from disk may be left to the first text that needs it; a text that
  // then cannot be decoded at all makes Decode return 0.
  virtual CodePageProbe Probe(int code_page) = 0;

  // Decodes `text`, which holds no zero byte, from `code_page` into UTF-16
  // at out[0..capacity) and returns the number of code units written. No
  // byte yields more than one code unit (a four-byte sequence yields a
  // surrogate pair), so a capacity of text.size() always suffices. Invalid
  // or incomplete sequences each yield one substitute (U+FFFD, or the
  // system's own) and never fail the decoding. A decoding that does not
  // fit returns 0; so does one whose converter cannot be had, and then it
  // has written nothing.
  virtual std::size_t Decode(int code_page, std::string_view text, WideChar* out,
                             std::size_t capacity) = 0;

  // Encodes the UTF-8 `utf8` (zero bytes included) into `code_page`,
  // writing at most `capacity` bytes to `out` and never a substitute: a
  // character that the code page cannot hold exactly, or a sequence that is
  // not UTF-8, anywhere in the text, refuses the whole of it.
  virtual EncodeResult Encode(int code_page, std::string_view utf8, char* out,
                              std::size_t capacity) = 0;
};

// The codec of the operating system the library is built for. It lives for
// the life of the process.
CodePageCodec& NativeCodePageCodec();

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_CODE_PAGE_CODEC_H_
