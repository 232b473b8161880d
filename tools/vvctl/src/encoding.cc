#include "encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <functional>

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

std::size_t Utf8SequenceLength(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(s[pos + i]);
  };
  const std::size_t left = s.size() - pos;
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  char32_t min = 0;
  char32_t c = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800, c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000, c = b0 & 0x07;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
  return length;
}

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
  static const char* const codeset = [] {
    Converter probe("GB18030", "UTF-8");
    return probe.ok() ? "GB18030" : "GBK";
  }();
  return codeset;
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
    const std::size_t n = Utf8SequenceLength(in, i);
    if (n == 0) {
      return {"the sequence at byte " + std::to_string(i) + " (" +
              HexByte(static_cast<unsigned char>(in[i])) + ") is not valid UTF-8"};
    }
    i += n;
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
    const std::size_t n = Utf8SequenceLength(utf8, offset);
    return n == 0 ? std::size_t{1} : n;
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
    const std::size_t n = Utf8SequenceLength(utf8, i);
    if (n == 0) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    const auto b = [&](std::size_t k) {
      return static_cast<char32_t>(static_cast<unsigned char>(utf8[i + k]));
    };
    char32_t c = 0;
    switch (n) {
      case 1: c = b(0); break;
      case 2: c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F); break;
      case 3: c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F); break;
      default:
        c = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
            (b(3) & 0x3F);
    }
    VuVezodEduVer::AppendUtf16(out, c);
    i += n;
  }
  return out;
}

}  // namespace vvctl
