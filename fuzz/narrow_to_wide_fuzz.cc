// NarrowToWide over arbitrary bytes, in both shared code pages. Each
// character takes one to `max_bytes` bytes and gives one or two code units
// (two only for a four-byte GB18030 sequence); each byte that begins no valid
// sequence gives one substitute, and so does an incomplete sequence at the
// end. So the result is never longer than the bytes read, never shorter than
// a `max_bytes`-th of them, and holds no NUL.
#include <string>
#include <string_view>

#include "command/text_conversion.h"
#include "fuzz_support.h"
#include "support/narrow_to_wide.h"

namespace VuVezodEduVer::fuzz {
namespace {

struct CodePage {
  int number;
  std::size_t max_bytes;  // of one character
};
constexpr CodePage kCodePages[] = {{VVE_CODE_PAGE_GBK, 2}, {VVE_CODE_PAGE_GB18030, 4}};

void CheckDecoding(platform::CodePageCodec& codec, std::string_view text, CodePage code_page) {
  const std::string_view read = text.substr(0, text.find('\0'));
  WideText wide;
  NarrowToWide(codec, text, code_page.number, wide);
  Require(!Contains(wide, 0), "the result holds no NUL");
  Require(wide.size() <= read.size(), "no more code units than bytes");
  Require(wide.size() * code_page.max_bytes >= read.size(),
          "no byte is dropped without a code unit for it");
  Require(!IsAscii(read) || wide == WideFromNarrow(read), "ASCII stands for itself");

  WideText reused;
  NarrowToWide(codec, std::string(read) + "\x81", code_page.number, reused);
  NarrowToWide(codec, text, code_page.number, reused);
  Require(reused == wide,
          "a decoding depends neither on one that ended inside a sequence nor on "
          "what the out-string held");

}

// The input is viewed where libFuzzer put it, with no zero byte behind it:
// reading past its end is caught.
void CheckInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const CodePage code_page : kCodePages) {
    CheckDecoding(platform::NativeCodePageCodec(), text, code_page);
  }
}

}  // namespace
}  // namespace VuVezodEduVer::fuzz

VVE_FUZZ_TARGET(VuVezodEduVer::fuzz::CheckInput)
