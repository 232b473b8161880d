// Decoding of the shared code pages, and encoding into them, with glibc's
// iconv. Each converter is opened once, on first use, and reused under a
// mutex: iconv descriptors carry state and are not safe to share between
// threads. Decoding reads ASCII and the two-byte characters from tables made
// from iconv at build time (gb_tables.h), without the mutex, and leaves to
// iconv only what follows the first byte that they do not decode: a
// four-byte character, or an invalid or cut-off sequence. Encoding into
// GB18030 likewise writes ASCII and the two-byte characters from a table and
// leaves the rest to iconv.
#ifndef VUVEZODEDUVER_PLATFORM_LINUX_ICONV_CODEC_H_
#define VUVEZODEDUVER_PLATFORM_LINUX_ICONV_CODEC_H_

#include <iconv.h>

#include <mutex>

#include "platform/code_page_codec.h"

namespace VuVezodEduVer::platform {

class IconvCodec final : public CodePageCodec {
 public:
  // `tables` false converts with iconv alone, as the tests compare.
  explicit IconvCodec(bool tables = true) : tables_(tables) {}
  IconvCodec(const IconvCodec&) = delete;
  IconvCodec& operator=(const IconvCodec&) = delete;
  ~IconvCodec() override;

  // With the tables, offered for both code pages at once, without loading
  // anything: iconv's converter is opened at the first text that the tables
  // do not decode, and while it cannot be had (iconv lacks it, this process
  // lacks the descriptors or address space to load it) such a text is not
  // decoded at all (Decode returns 0), the next one tries again. Without
  // the tables the probe opens the converter: not offered for a code page
  // iconv lacks, cannot load now (glibc says EINVAL for both) or that has no
  // name here, and while this process has no descriptor free to load it
  // with; failed, with the errno value, when opening failed otherwise. A
  // converter that failed is tried again at its next use.
  CodePageProbe Probe(int code_page) override;

  // A sequence that cannot be completed into a valid character yields one
  // U+FFFD for its first byte, and decoding goes on at the next byte; a true
  // beginning of a character cut off by the end of the text yields one
  // U+FFFD.
  std::size_t Decode(int code_page, std::string_view text, WideChar* out,
                     std::size_t capacity) override;

  EncodeResult Encode(int code_page, std::string_view utf8, char* out,
                      std::size_t capacity) override;

  // Held across fork, so that a child never inherits the mutex taken by a
  // thread that does not exist there.
  void BeforeFork() { mutex_.lock(); }
  void AfterFork() { mutex_.unlock(); }

 private:
  struct Converter {
    int code_page;
    const char* name;
    bool four_byte_forms;  // lead, digit, lead, digit: GB18030's four-byte characters
    iconv_t descriptor;
  };

  // The converter of `converters` for `code_page` (from UTF-8 when
  // `encoding`, else to UTF-16), opened if need be; nullptr with `error` (an
  // errno value: EINVAL from iconv, EMFILE with no descriptor free) set when
  // it cannot be had. Called with mutex_ held.
  static Converter* Open(Converter (&converters)[2], int code_page, bool encoding, int& error);

  // Decode with iconv alone.
  std::size_t DecodeWithIconv(int code_page, std::string_view text, WideChar* out,
                              std::size_t capacity);

  // Encode with iconv alone.
  EncodeResult EncodeWithIconv(int code_page, std::string_view utf8, char* out,
                               std::size_t capacity);

  const bool tables_;
  std::mutex mutex_;
  Converter decoders_[2] = {{VVE_CODE_PAGE_GB18030, "GB18030", true, reinterpret_cast<iconv_t>(-1)},
                            {VVE_CODE_PAGE_GBK, "GBK", false, reinterpret_cast<iconv_t>(-1)}};
  Converter encoders_[2] = {{VVE_CODE_PAGE_GB18030, "GB18030", true, reinterpret_cast<iconv_t>(-1)},
                            {VVE_CODE_PAGE_GBK, "GBK", false, reinterpret_cast<iconv_t>(-1)}};
};

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_LINUX_ICONV_CODEC_H_
