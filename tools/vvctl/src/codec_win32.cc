#include "codec.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vvctl {

namespace {

constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;

// The code pages of the encodings vvctl converts between; 0 for others.
UINT CodePageOf(const char* name) {
  if (std::strcmp(name, "UTF-8") == 0) return CP_UTF8;
  if (std::strcmp(name, "GB18030") == 0) return kGb18030;
  if (std::strcmp(name, "GBK") == 0) return kGbk;
  return 0;
}

// The length of the sequence at in[i], or 0 when none starts there.
std::size_t SequenceLength(UINT page, std::string_view in, std::size_t i) {
  const auto lead = static_cast<unsigned char>(in[i]);
  if (lead < 0x80) return 1;
  if (page == CP_UTF8) {
    return lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                         : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
  }
  if (lead == 0x80 || lead == 0xFF) return page == kGbk && lead == 0x80 ? 1 : 0;
  const bool four = page == kGb18030 && i + 1 < in.size() &&
                    in[i + 1] >= '0' && in[i + 1] <= '9';
  return four ? 4 : 2;
}

// Whether the bytes from `i` to the end could begin a sequence that the end
// cuts short.
bool CutShort(UINT page, std::string_view in, std::size_t i, std::size_t length) {
  if (i + length <= in.size()) return false;
  if (page != CP_UTF8) return true;
  for (std::size_t k = i + 1; k < in.size(); ++k) {
    if ((static_cast<unsigned char>(in[k]) & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

std::string SystemCodeset() { return "UTF-8"; }

struct Converter::State {
  UINT from;
  UINT to;
};

Converter::Converter(const char* from, const char* to) {
  const UINT from_page = CodePageOf(from), to_page = CodePageOf(to);
  CPINFO info;
  if (from_page != 0 && to_page != 0 && GetCPInfo(from_page, &info) &&
      GetCPInfo(to_page, &info)) {
    state_.reset(new State{from_page, to_page});
  }
}

Converter::~Converter() = default;

// One character at a time, so that a failure names its offset: the code
// pages' calls convert or refuse a whole buffer.
bool Converter::Run(std::string_view in, std::string& out,
                    const std::function<std::size_t(std::size_t, int)>& on_error) {
  const UINT from = state_->from, to = state_->to;
  const bool to_complete = to == CP_UTF8 || to == kGb18030;  // no default character
  for (std::size_t i = 0; i < in.size();) {
    const std::size_t length = SequenceLength(from, in, i);
    WCHAR wide[2];
    int units = 0;
    if (length != 0 && i + length <= in.size()) {
      units = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data() + i,
                                  static_cast<int>(length), wide, 2);
    }
    char bytes[8];
    BOOL defaulted = FALSE;
    const int written =
        units <= 0 ? 0
                   : WideCharToMultiByte(to, to_complete ? 0 : WC_NO_BEST_FIT_CHARS, wide, units,
                                         bytes, sizeof bytes, nullptr,
                                         to_complete ? nullptr : &defaulted);
    if (written > 0 && !defaulted) {
      out.append(bytes, static_cast<std::size_t>(written));
      i += length;
      continue;
    }
    const int error = length != 0 && CutShort(from, in, i, length) ? EINVAL : EILSEQ;
    std::size_t skip = on_error(i, error);
    if (skip == 0) return false;
    i += std::min(skip, in.size() - i);
  }
  return true;
}

}  // namespace vvctl
