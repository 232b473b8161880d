#include "encoding.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <functional>

#include "VuVezodEduVer_c.h"
#include "codec.h"
#include "common/utf8.h"

namespace vvctl {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

bool IsUtf8Name(std::string_view name) {
  std::string lower;
  for (char c : name) {
    if (c != '-' && c != '_') lower += static_cast<char>(c | 0x20);
  }
  return lower == "utf8";
}

std::string HexByte(unsigned char byte) {
  static const char kDigits[] = "0123456789abcdef";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

}  // namespace

const std::string& LocaleCodeset() {
  static const std::string codeset = SystemCodeset();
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
    return {std::string("no converter from ") + from + " to " + to};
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
  if (!ok && reason.empty()) reason = "the conversion failed: " + std::string(std::strerror(errno));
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

VuVezodEduVer::WideText Utf8ToUtf16(std::string_view utf8) {
  VuVezodEduVer::WideText out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = VuVezodEduVer::NextUtf8(utf8, i);
    VuVezodEduVer::AppendUtf16(out, c == VuVezodEduVer::kNotUtf8 ? U'\uFFFD' : c);
  }
  return out;
}

}  // namespace vvctl
