// The system's text converters behind encoding.h: iconv on POSIX, the
// Windows code pages (MultiByteToWideChar) on Windows, and the encoding
// that typed arguments and printed lines are in. One implementation per OS.
#ifndef VVCTL_CODEC_H_
#define VVCTL_CODEC_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vvctl {

// The user's encoding: on POSIX setlocale(LC_ALL, "") once and
// nl_langinfo(CODESET), or "UTF-8" where that leaves the C or POSIX
// locale; on Windows "UTF-8", since arguments are taken as UTF-16 and
// printed lines are written as UTF-16 or UTF-8 (console.h).
std::string SystemCodeset();

class Converter {
 public:
  // Between two encodings by name ("UTF-8", "GB18030", "GBK", a locale's).
  Converter(const char* from, const char* to);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return state_ != nullptr; }

  // Converts all of `in`; on a sequence it cannot convert, calls `on_error`
  // with the offset and EILSEQ (invalid, or no equivalent) or EINVAL
  // (incomplete at the end), which returns how many bytes to skip (0 stops
  // the conversion with false).
  bool Run(std::string_view in, std::string& out,
           const std::function<std::size_t(std::size_t, int)>& on_error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vvctl

#endif  // VVCTL_CODEC_H_
