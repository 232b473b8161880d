#include "platform/iconv_decoder.h"

#include <cerrno>
#include <cstring>

namespace VuVezodEduVer::platform {

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
constexpr char16_t kSubstitute = 0xFFFD;

// Whether the `n` bytes at the end of a text, fewer than a character's, are
// the beginning of one: a lead byte (81-FE), and where four-byte forms exist
// a lead byte, a digit and another lead byte.
bool BeginsCharacter(bool four_byte_forms, const unsigned char* bytes, std::size_t n) {
  const auto lead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
  const auto digit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
  switch (n) {
    case 1:
      return lead(bytes[0]);
    case 2:
      return four_byte_forms && lead(bytes[0]) && digit(bytes[1]);
    case 3:
      return four_byte_forms && lead(bytes[0]) && digit(bytes[1]) && lead(bytes[2]);
    default:
      return false;
  }
}

}  // namespace

IconvDecoder::~IconvDecoder() {
  for (Converter& c : converters_) {
    if (c.descriptor != kClosed) iconv_close(c.descriptor);
  }
}

IconvDecoder::Converter* IconvDecoder::Open(int code_page, int& error) {
  for (Converter& c : converters_) {
    if (c.code_page != code_page) continue;
    if (c.descriptor == kClosed) {
      c.descriptor = iconv_open("UTF-16LE", c.name);
      if (c.descriptor == kClosed) {
        error = errno == EINVAL ? static_cast<int>(kCodePageNotOffered) : errno;
        return nullptr;
      }
    }
    return &c;
  }
  error = static_cast<int>(kCodePageNotOffered);
  return nullptr;
}

CodePageProbe IconvDecoder::Probe(int code_page) {
  std::lock_guard lock(mutex_);
  int error = 0;
  if (Open(code_page, error) == nullptr) {
    return {false, MakeFailure(static_cast<ErrorCode>(error), "code page %d", code_page)};
  }
  return {true, {}};
}

std::size_t IconvDecoder::Decode(int code_page, std::string_view text, WideChar* out,
                                std::size_t capacity) {
  std::lock_guard lock(mutex_);
  int error = 0;
  Converter* converter = Open(code_page, error);
  if (converter == nullptr) return 0;
  iconv(converter->descriptor, nullptr, nullptr, nullptr, nullptr);

  // UTF-16LE straight into the caller's code units: the host is little-endian.
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* const first = reinterpret_cast<char*>(out);
  char* dst = first;
  std::size_t dst_left = capacity * sizeof(WideChar);
  while (in_left > 0) {
    if (iconv(converter->descriptor, &in, &in_left, &dst, &dst_left) !=
        static_cast<std::size_t>(-1)) {
      break;
    }
    const int failure = errno;
    if ((failure != EILSEQ && failure != EINVAL) || dst_left < sizeof kSubstitute) return 0;
    std::memcpy(dst, &kSubstitute, sizeof kSubstitute);
    dst += sizeof kSubstitute;
    dst_left -= sizeof kSubstitute;
    // iconv calls "incomplete" any tail that is shorter than a character,
    // whether or not more bytes could make it one.
    if (failure == EINVAL &&
        BeginsCharacter(converter->four_byte_forms,
                        reinterpret_cast<const unsigned char*>(in), in_left)) {
      break;
    }
    ++in;
    --in_left;
    iconv(converter->descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  return static_cast<std::size_t>(dst - first) / sizeof(WideChar);
}

}  // namespace VuVezodEduVer::platform
