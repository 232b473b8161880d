#include "codec.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace vvctl {

namespace {

// The C and POSIX locales are what a machine without LANG runs in; their
// ASCII would refuse every other text. As Python does, vvctl takes them as
// UTF-8.
bool IsPlainCLocale() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

}  // namespace

std::string SystemCodeset() {
  std::setlocale(LC_ALL, "");
  if (IsPlainCLocale()) return "UTF-8";
  const char* name = nl_langinfo(CODESET);
  return name != nullptr && *name != '\0' ? name : "ANSI_X3.4-1968";
}

struct Converter::State {
  iconv_t cd;
};

Converter::Converter(const char* from, const char* to) {
  const iconv_t cd = iconv_open(to, from);
  if (cd != reinterpret_cast<iconv_t>(-1)) state_.reset(new State{cd});
}

Converter::~Converter() {
  if (state_) iconv_close(state_->cd);
}

bool Converter::Run(std::string_view in, std::string& out,
                    const std::function<std::size_t(std::size_t, int)>& on_error) {
  const iconv_t cd = state_->cd;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char buffer[1024];
  while (src_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (error == 0 || error == E2BIG) continue;
    if (error != EILSEQ && error != EINVAL) return false;
    const std::size_t offset = in.size() - src_left;
    std::size_t skip = on_error(offset, error);
    if (skip == 0) return false;
    if (skip > src_left) skip = src_left;
    src += skip;
    src_left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  while (true) {  // the final shift sequence of a stateful encoding
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t rc = iconv(cd, nullptr, nullptr, &dst, &dst_left);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc != static_cast<std::size_t>(-1) || errno != E2BIG) return true;
  }
}

}  // namespace vvctl
