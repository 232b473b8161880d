#include "publish/utf8_setters.h"

#include <atomic>
#include <cstddef>

#include "common/utf8.h"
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
  std::size_t length = 0;
  bool whole = false;

  std::string_view text() const { return std::string_view(bytes, length); }
};

bool Convert(Instance& instance, std::string_view utf8, Converted& out) {
  if (!IsUtf8(utf8)) return false;
  // Chosen by the first InitShareMem; before it nothing can be stored.
  const int code_page = instance.code_page.load(std::memory_order_acquire);
  if (code_page < 0) return false;
  const platform::EncodeResult encoded =
      instance.platform.Encode(code_page, utf8, out.bytes, sizeof out.bytes);
  if (encoded.outcome == platform::EncodeResult::kRefused) return false;
  out.length = encoded.length;
  out.whole = encoded.outcome == platform::EncodeResult::kEncoded;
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

int SetVerUtf8(Instance& instance, std::string_view utf8) {
  Converted text;
  if (!Convert(instance, utf8, text)) return 0;
  const std::size_t kept =
      WholeCharacters(text.text(), sizeof(SharedSegment::version) - 1);
  return SetVer(instance, text.text().substr(0, kept));
}

int SetUserStateUtf8(Instance& instance, std::string_view utf8) {
  Converted text;
  if (!Convert(instance, utf8, text) || !text.whole) return 0;
  return SetUserState(instance, text.text());
}

int SetConfigUtf8(Instance& instance, std::string_view section, std::string_view key,
                  std::string_view value) {
  Converted section_text, key_text, value_text;
  if (!Convert(instance, section, section_text) || !Convert(instance, key, key_text) ||
      !Convert(instance, value, value_text) || !value_text.whole) {
    return 0;
  }
  return SetConfig(instance, section_text.text(), key_text.text(), value_text.text());
}

}  // namespace VuVezodEduVer
