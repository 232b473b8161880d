#include "command/text_conversion.h"

#include <algorithm>
#include <cstring>

#include "common/text_helpers.h"
#include "common/utf8.h"

namespace VuVezodEduVer {

namespace {

// A fixed buffer that takes UTF-8 bytes with +=, for AppendUtf16AsUtf8.
class Utf8Out {
 public:
  explicit Utf8Out(char* out) : out_(out), next_(out) {}
  Utf8Out& operator+=(char c) {
    *next_++ = c;
    return *this;
  }
  std::size_t size() const { return static_cast<std::size_t>(next_ - out_); }

 private:
  char* out_;
  char* next_;
};

}  // namespace

CodePageChoice ChooseCodePage(platform::CodePageCodec& codec) {
  const platform::CodePageProbe gb18030 = codec.Probe(VVE_CODE_PAGE_GB18030);
  if (gb18030.outcome != platform::CodePageProbe::kNotOffered) return {VVE_CODE_PAGE_GB18030, {}};
  const platform::CodePageProbe gbk = codec.Probe(VVE_CODE_PAGE_GBK);
  if (gbk.outcome == platform::CodePageProbe::kOffered) return {VVE_CODE_PAGE_GBK, {}};
  return {0, platform::MakeFailure(gbk.failure.code,
                                   "the texts' code page: neither %d nor %d can be decoded: %s",
                                   VVE_CODE_PAGE_GB18030, VVE_CODE_PAGE_GBK, gbk.failure.detail)};
}

// Both code pages are ASCII supersets: bytes below 0x80 stand for
// themselves, so pure ASCII needs no converter. Any other text yields at
// least one code unit, so none is a decoding that failed. The test comes
// before any write: a decoding that fails leaves `out` as it was.
std::size_t DecodeText(platform::CodePageCodec& codec, std::string_view text, int code_page,
                       WideChar* out) {
  if (IsAscii(text)) {
    WidenAscii(text, out);
    return text.size();
  }
  const std::size_t units = codec.Decode(code_page, text, out, text.size());
  return units != 0 ? units : kNotDecoded;
}

std::size_t DecodeTextToUtf8(platform::CodePageCodec& codec, std::string_view text,
                             int code_page, char* out) {
  if (IsAscii(text)) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return text.size();
  }
  WideChar wide[sizeof(SharedSegment::userState)];
  const std::size_t units =
      codec.Decode(code_page, text, wide, std::min(text.size(), std::size(wide)));
  if (units == 0) return kNotDecoded;
  Utf8Out utf8(out);
  AppendUtf16AsUtf8(utf8, WideView(wide, units));
  return utf8.size();
}

bool DecodeText(platform::CodePageCodec& codec, std::string_view text, int code_page,
                WideText& out) {
  // Grown before it is written, so that a failure leaves it whole; then
  // decoded in place and cut to what the decoding gave. A decoding that
  // cannot be had writes nothing, and the first size comes back.
  const std::size_t before = out.size();
  if (before < text.size()) out.resize(text.size());
  const std::size_t units = DecodeText(codec, text, code_page, out.data());
  out.resize(units != kNotDecoded ? units : before);
  return units != kNotDecoded;
}

}  // namespace VuVezodEduVer
