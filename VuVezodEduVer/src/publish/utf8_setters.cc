#include "publish/utf8_setters.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "common/text_helpers.h"
#include "publish/setters.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

namespace {

// A text converted into the shared code page, on the stack: as many whole
// characters as fit the largest field. Whatever lies beyond changes no
// setter's outcome but by its existence: the user state and a value that
// long are refused, the version is cut well before, and a section or key
// that long addresses nothing (what counts of them ends at their first zero
// byte, within the part kept, or is longer than any name).
struct Converted {
  char bytes[sizeof(SharedSegment::userState)];
  std::string_view text;  // the caller's own bytes when they are ASCII alone
  bool whole = false;
};

// `utf8`, whose first `ascii` bytes are ASCII, in the shared code page:
// ASCII is the same bytes in GB18030 and GBK, so a text of ASCII alone is
// its own conversion, and of any other only what follows its ASCII start
// goes through the converter.
bool Convert(Instance& instance, std::string_view utf8, std::size_t ascii, Converted& out) {
  if (ascii == utf8.size()) {
    out.text = utf8;
    out.whole = true;
    return true;
  }
  // Chosen by the first InitShareMem; before it nothing can be stored.
  const int code_page = instance.code_page.load(std::memory_order_acquire);
  if (code_page < 0) return false;
  const std::size_t copied = std::min(ascii, sizeof out.bytes);
  std::memcpy(out.bytes, utf8.data(), copied);
  // The codec checks the UTF-8 as it encodes, and refuses what is not.
  const platform::EncodeResult encoded = instance.codec.Encode(
      code_page, utf8.substr(ascii), out.bytes + copied, sizeof out.bytes - copied);
  if (encoded.outcome == platform::EncodeResult::kRefused) return false;
  out.text = std::string_view(out.bytes, copied + encoded.length);
  out.whole = copied == ascii && encoded.outcome == platform::EncodeResult::kEncoded;
  return true;
}

// The length of the longest run of whole characters of `text`, well-formed
// GB18030 or GBK as the encoder writes it, within `limit` bytes: a byte
// below 0x80 stands alone, a lead byte takes one more byte, or three when
// the next one is a digit (GB18030's four-byte form).
std::size_t WholeCharacters(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const auto lead = static_cast<unsigned char>(text[end]);
    const bool four = lead >= 0x80 && end + 1 < text.size() && text[end + 1] >= '0' &&
                      text[end + 1] <= '9';
    const std::size_t width = lead < 0x80 ? 1 : four ? 4 : 2;
    if (end + width > limit) break;
    end += width;
  }
  return end;
}

}  // namespace

// The usual texts are ASCII alone, their own conversion: they go to the
// byte setters as they are, which cut the version, each byte a whole
// character.
int SetVerUtf8(Instance& instance, std::string_view utf8) {
  const std::size_t ascii = AsciiPrefixLength(utf8);
  if (ascii == utf8.size()) return SetVer(instance, utf8);
  Converted text;
  if (!Convert(instance, utf8, ascii, text)) return 0;
  return SetVer(instance,
                text.text.substr(0, WholeCharacters(text.text, sizeof(SharedSegment::version) - 1)));
}

int SetUserStateUtf8(Instance& instance, std::string_view utf8) {
  const std::size_t ascii = AsciiPrefixLength(utf8);
  if (ascii == utf8.size()) return SetUserState(instance, utf8);
  Converted text;
  if (!Convert(instance, utf8, ascii, text) || !text.whole) return 0;
  return SetUserState(instance, text.text);
}

int SetConfigUtf8(Instance& instance, std::string_view section, std::string_view key,
                  std::string_view value) {
  if (IsAscii(section) && IsAscii(key) && IsAscii(value)) {
    return SetConfig(instance, section, key, value);
  }
  Converted section_text, key_text, value_text;
  if (!Convert(instance, section, AsciiPrefixLength(section), section_text) ||
      !Convert(instance, key, AsciiPrefixLength(key), key_text) ||
      !Convert(instance, value, AsciiPrefixLength(value), value_text) || !value_text.whole) {
    return 0;
  }
  return SetConfig(instance, section_text.text, key_text.text, value_text.text);
}

}  // namespace VuVezodEduVer
