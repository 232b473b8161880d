#include "platform/iconv_decoder.h"

#include <cerrno>

namespace VuVezodEduVer::platform {

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
constexpr WideChar kSubstitute = 0xFFFD;

}  // namespace

IconvDecoder::~IconvDecoder() {
  for (Converter* set : {decoders_, encoders_}) {
    for (int i = 0; i < 2; ++i) {
      if (set[i].descriptor != kClosed) iconv_close(set[i].descriptor);
    }
  }
}

IconvDecoder::Converter* IconvDecoder::Open(Converter (&converters)[2], int code_page,
                                            int& error) {
  for (Converter& c : converters) {
    if (c.code_page != code_page) continue;
    if (c.descriptor == kClosed) {
      c.descriptor = iconv_open(c.to, c.from);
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
  if (Open(decoders_, code_page, error) == nullptr) {
    return {false, MakeFailure(static_cast<ErrorCode>(error), "code page %d", code_page)};
  }
  return {true, {}};
}

void IconvDecoder::Decode(int code_page, std::string_view text, WideText& out) {
  // Every byte gives at most one code unit (a four-byte sequence gives a
  // surrogate pair), so this is the only allocation: once it is had, `out`
  // is replaced and never grows.
  out.reserve(text.size());
  out.clear();
  std::lock_guard lock(mutex_);
  int error = 0;
  Converter* converter = Open(decoders_, code_page, error);
  if (converter == nullptr) return;
  iconv(converter->descriptor, nullptr, nullptr, nullptr, nullptr);

  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char chunk[512];
    char* dst = chunk;
    std::size_t dst_left = sizeof chunk;
    const std::size_t rc =
        iconv(converter->descriptor, &in, &in_left, &dst, &dst_left);
    const int failure = rc == static_cast<std::size_t>(-1) ? errno : 0;
    for (char* p = chunk; p < dst; p += 2) {
      out += static_cast<WideChar>(static_cast<unsigned char>(p[0]) |
                                   static_cast<unsigned char>(p[1]) << 8);
    }
    if (failure == 0 || failure == E2BIG) continue;
    if (failure != EILSEQ && failure != EINVAL) {
      out.clear();
      return;
    }
    // One substitute for the byte that begins no valid sequence, or for the
    // incomplete sequence at the end; decoding goes on behind it.
    out += kSubstitute;
    if (failure == EINVAL) break;
    ++in;
    --in_left;
    iconv(converter->descriptor, nullptr, nullptr, nullptr, nullptr);
  }
}

EncodeResult IconvDecoder::Encode(int code_page, std::string_view utf8, char* out,
                                  std::size_t capacity) {
  std::lock_guard lock(mutex_);
  int error = 0;
  Converter* converter = Open(encoders_, code_page, error);
  if (converter == nullptr) return {};
  iconv(converter->descriptor, nullptr, nullptr, nullptr, nullptr);

  // iconv stops at a whole character when the output is full (E2BIG); the
  // rest is converted into scratch space only to find a character that the
  // code page cannot hold (EILSEQ, or a count of inexact conversions).
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* dst = out;
  std::size_t dst_left = capacity;
  std::size_t rc = iconv(converter->descriptor, &in, &in_left, &dst, &dst_left);
  const EncodeResult written{rc == static_cast<std::size_t>(-1) ? EncodeResult::kCut
                                                                 : EncodeResult::kEncoded,
                             capacity - dst_left};
  if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return {};
  while (rc == static_cast<std::size_t>(-1)) {
    char scratch[256];
    dst = scratch;
    dst_left = sizeof scratch;
    rc = iconv(converter->descriptor, &in, &in_left, &dst, &dst_left);
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return {};
  }
  if (rc != 0) return {};
  return written;
}

}  // namespace VuVezodEduVer::platform
