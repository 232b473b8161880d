#include "encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <functional>

#include "VuVezodEduVer_c.h"
#include "common/utf8.h"

namespace vvctl {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

bool IsUtf8Name(std::string_view name) {
  std::string lower;
  for (char c : name) {
    if (c != '-' && c != '_') lower += static_cast<char>(c | 0x20);
  }
  return lower == "utf8";
}

class Converter {
 public:
  Converter(const char* from, const char* to) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != kNoConverter) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != kNoConverter; }

  // Converts all of `in`; on a sequence it cannot convert, calls `on_error`
  // with the offset and errno (EILSEQ or EINVAL), which returns how many
  // bytes to skip (0 stops the conversion with false).
  bool Run(std::string_view in, std::string& out,
           const std::function<std::size_t(std::size_t, int)>& on_error) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buffer[1024];
    while (src_left > 0) {
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      const std::size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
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
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    while (true) {  // the final shift sequence of a stateful encoding
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      const std::size_t rc = iconv(cd_, nullptr, nullptr, &dst, &dst_left);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc != static_cast<std::size_t>(-1) || errno != E2BIG) return true;
    }
  }

 private:
  iconv_t cd_;
};


std::string HexByte(unsigned char byte) {
  static const char kDigits[] = "0123456789abcdef";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

}  // namespace

// The C and POSIX locales are what a machine without LANG runs in; their
// ASCII would refuse every other text. As Python does, vvctl takes them as
// UTF-8.
bool IsPlainCLocale() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

const std::string& LocaleCodeset() {
  static const std::string codeset = [] {
    std::setlocale(LC_ALL, "");
    if (IsPlainCLocale()) return std::string("UTF-8");
    const char* name = nl_langinfo(CODESET);
    return std::string(name != nullptr && *name != '\0' ? name : "ANSI_X3.4-1968");
  }();
  return codeset;
}

bool LocaleIsUtf8() { return IsUtf8Name(LocaleCodeset()); }

const char* SegmentCodeset() {
  return vve_code_page() == VVE_CODE_PAGE_GBK ? "GBK" : "GB18030";
}

ConversionFailure Convert(const char* from, const char* to,
                          std::string_view in, std::string& out) {
  out.clear();
  Converter converter(from, to);
  if (!converter.ok()) {
    return {std::string("iconv cannot convert from ") + from + " to " + to};
  }
  std::string reason;
  const bool ok = converter.Run(in, out, [&](std::size_t offset, int error) {
    if (error == EINVAL) {
      reason = "incomplete " + std::string(from) + " sequence at the end (byte " +
               std::to_string(offset) + ")";
    } else {
      reason = "the sequence at byte " + std::to_string(offset) + " (" +
               HexByte(static_cast<unsigned char>(in[offset])) +
               ") is not valid " + from +
               (std::strcmp(to, "UTF-8") == 0 ? std::string()
                                              : std::string(" or has no ") + to + " equivalent");
    }
    return std::size_t{0};
  });
  if (!ok && reason.empty()) reason = "iconv failed: " + std::string(std::strerror(errno));
  return {ok ? std::string() : reason};
}

ConversionFailure LocaleToUtf8(std::string_view in, std::string& out) {
  if (!LocaleIsUtf8()) {
    ConversionFailure failure = Convert(LocaleCodeset().c_str(), "UTF-8", in, out);
    if (failure) {
      failure.reason += "; the locale's encoding is " + LocaleCodeset() +
                        " (a UTF-8 locale such as LC_ALL=C.UTF-8 takes any text)";
    }
    return failure;
  }
  for (std::size_t i = 0; i < in.size();) {
    const std::size_t at = i;
    if (VuVezodEduVer::NextUtf8(in, i) == VuVezodEduVer::kNotUtf8) {
      return {"the sequence at byte " + std::to_string(at) + " (" +
              HexByte(static_cast<unsigned char>(in[at])) + ") is not valid UTF-8"};
    }
  }
  out.assign(in);
  return {};
}

std::string Utf8ToLocale(std::string_view utf8, bool& replaced) {
  replaced = false;
  if (LocaleIsUtf8()) return std::string(utf8);
  std::string out;
  Converter converter("UTF-8", LocaleCodeset().c_str());
  if (!converter.ok()) {
    for (char c : utf8) {
      const bool ascii = static_cast<unsigned char>(c) < 0x80;
      out += ascii ? c : '?';
      replaced |= !ascii;
    }
    return out;
  }
  converter.Run(utf8, out, [&](std::size_t offset, int) {
    out += '?';
    replaced = true;
    std::size_t next = offset;
    VuVezodEduVer::NextUtf8(utf8, next);
    return next - offset;
  });
  return out;
}

std::string SegmentToUtf8(std::string_view bytes) {
  std::string out;
  Converter converter(SegmentCodeset(), "UTF-8");
  if (!converter.ok()) {
    // No decoder at all: ASCII stays, every other byte is a substitute.
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80) {
        out += c;
      } else {
        out += kReplacementUtf8;
      }
    }
    return out;
  }
  converter.Run(bytes, out, [&](std::size_t offset, int error) {
    out += kReplacementUtf8;
    return error == EINVAL ? bytes.size() - offset : std::size_t{1};
  });
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = VuVezodEduVer::NextUtf8(utf8, i);
    VuVezodEduVer::AppendUtf16(out, c == VuVezodEduVer::kNotUtf8 ? U'\uFFFD' : c);
  }
  return out;
}

}  // namespace vvctl
