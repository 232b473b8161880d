// Decoding of the shared code pages, and encoding into them, with glibc's
// iconv. Each converter is opened once, on first use, and reused under a
// mutex: iconv descriptors carry state and are not safe to share between
// threads.
#ifndef VUVEZODEDUVER_PLATFORM_ICONV_DECODER_H_
#define VUVEZODEDUVER_PLATFORM_ICONV_DECODER_H_

#include <iconv.h>

#include <mutex>

#include "platform/platform.h"

namespace VuVezodEduVer::platform {

class IconvDecoder {
 public:
  IconvDecoder() = default;
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;
  ~IconvDecoder();

  // "Not offered" (kCodePageNotOffered) for a code page iconv lacks or that
  // has no name here; another errno value when opening failed otherwise.
  CodePageProbe Probe(int code_page);

  // The Platform::Decode contract.
  void Decode(int code_page, std::string_view text, WideText& out);

  // The Platform::Encode contract.
  EncodeResult Encode(int code_page, std::string_view utf8, char* out,
                      std::size_t capacity);

  // Held across fork, so that a child never inherits the mutex taken by a
  // thread that does not exist there.
  void BeforeFork() { mutex_.lock(); }
  void AfterFork() { mutex_.unlock(); }

 private:
  struct Converter {
    int code_page;
    const char* to;
    const char* from;
    iconv_t descriptor;
  };

  // The converter of `converters` for `code_page`, opened if need be;
  // nullptr with `error` set when it cannot be had. Called with mutex_ held.
  static Converter* Open(Converter (&converters)[2], int code_page, int& error);

  std::mutex mutex_;
  Converter decoders_[2] = {{54936, "UTF-16LE", "GB18030", reinterpret_cast<iconv_t>(-1)},
                            {936, "UTF-16LE", "GBK", reinterpret_cast<iconv_t>(-1)}};
  Converter encoders_[2] = {{54936, "GB18030", "UTF-8", reinterpret_cast<iconv_t>(-1)},
                            {936, "GBK", "UTF-8", reinterpret_cast<iconv_t>(-1)}};
};

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_ICONV_DECODER_H_
