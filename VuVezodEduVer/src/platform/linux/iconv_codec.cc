#include "platform/linux/iconv_codec.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/utf8.h"
#include "platform/linux/gb_tables.h"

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

// Whether this process can open a descriptor now. glibc reads its table of
// converters once per process, at the first iconv_open, and a reading that
// finds no descriptor free leaves the table empty for the process's life:
// no converter is opened while none is free.
bool DescriptorFree() {
  const int fd = open("/", O_PATH | O_CLOEXEC);
  if (fd < 0) return errno != EMFILE && errno != ENFILE;
  close(fd);
  return true;
}

// The table of the two-byte characters of `code_page`, or nullptr.
const GbTwoByteTable* TwoByteTableOf(int code_page) {
  switch (code_page) {
    case VVE_CODE_PAGE_GB18030:
      return &kGb18030TwoByte;
    case VVE_CODE_PAGE_GBK:
      return &kGbkTwoByte;
    default:
      return nullptr;
  }
}

// Decodes the start of `text` that is ASCII and two-byte characters of
// `table` into out[0..capacity); how far it read and how many units it wrote.
struct TableDecoded {
  std::size_t read = 0;
  std::size_t written = 0;
};

TableDecoded DecodeWithTable(const GbTwoByteTable& table, std::string_view text, WideChar* out,
                             std::size_t capacity) {
  // Each step writes one unit for one or two bytes, so reading no more
  // bytes than `capacity` never writes beyond it; what is left is iconv's.
  const auto* const first = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = first + std::min(text.size(), capacity);
  const unsigned char* in = first;
  WideChar* next = out;
  while (end - in > 1) {
    // Two two-byte characters at a time, the usual run of a Chinese text.
    if (end - in > 3 && (in[0] & in[2] & 0x80) != 0) {
      const char16_t a = table.units[in[0] - kGbHighFirst][in[1]];
      const char16_t b = table.units[in[2] - kGbHighFirst][in[3]];
      if (a != 0 && b != 0) {
        next[0] = static_cast<WideChar>(a);
        next[1] = static_cast<WideChar>(b);
        next += 2;
        in += 4;
        continue;
      }
    }
    const unsigned lead = in[0];
    if (lead < kGbHighFirst) {
      *next++ = static_cast<WideChar>(lead);
      ++in;
      continue;
    }
    const char16_t unit = table.units[lead - kGbHighFirst][in[1]];
    if (unit == 0) break;
    *next++ = static_cast<WideChar>(unit);
    in += 2;
  }
  if (end - in == 1 && in[0] < kGbHighFirst) *next++ = static_cast<WideChar>(*in++);
  return {static_cast<std::size_t>(in - first), static_cast<std::size_t>(next - out)};
}

// Encodes the start of `utf8` that is well-formed UTF-8 of ASCII and of
// characters of the Basic Multilingual Plane that the table holds into
// out[0..capacity), whole characters only; how far it read, how many bytes
// it wrote, and whether it stopped because the next character did not fit.
// It stops at the first byte of anything else (a four-byte form, a
// character the table lacks, a sequence that is not UTF-8), which the
// caller then looks at character by character.
struct TableEncoded {
  std::size_t read = 0;
  std::size_t written = 0;
  bool full = false;
};

// The eight bytes at `bytes`, the first in the lowest eight bits.
std::uint64_t LittleEndian64(const unsigned char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  value = __builtin_bswap64(value);
#endif
  return value;
}

// The code point of the three-byte UTF-8 sequence held in the low 24 bits
// of `bytes` (its first byte lowest), or 0 when they hold none. An overlong
// form yields a code point below U+0800.
unsigned ThreeByteCodePoint(std::uint64_t bytes) {
  const auto b = static_cast<unsigned>(bytes & 0xFFFFFF);
  if ((b & 0xC0C0F0) != 0x8080E0) return 0;
  return (b & 0x0F) << 12 | (b & 0x3F00) >> 2 | (b & 0x3F0000) >> 16;
}

TableEncoded EncodeWithTable(const GbEncodeTable& table, std::string_view utf8, char* out,
                             std::size_t capacity) {
  const auto* const first = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* const end = first + utf8.size();
  const unsigned char* in = first;
  std::size_t written = 0;
  bool full = false;
  // The table's two bytes of `code_point`, or nullptr when it has none.
  const auto pair_of = [&table](unsigned code_point) -> const unsigned char* {
    const unsigned char* const pair = table.pairs[code_point];
    return pair[0] != 0 ? pair : nullptr;
  };
  const auto put = [&](const unsigned char* pair) {
    std::memcpy(out + written, pair, 2);
    written += 2;
  };
  while (in != end) {
    const unsigned lead = in[0];
    if (lead < 0x80) {
#if defined(__SSE2__)
      // A run of ASCII sixteen bytes at a time: all sixteen are stored, and
      // the run's end counted.
      if (end - in >= 16 && capacity - written >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), bytes);
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        const std::size_t ascii = high == 0 ? 16 : static_cast<std::size_t>(__builtin_ctz(high));
        in += ascii;
        written += ascii;
        continue;
      }
#endif
      if (written == capacity) {
        full = true;
        break;
      }
      out[written++] = static_cast<char>(lead);
      ++in;
      continue;
    }
    // Two three-byte characters at a time, the usual run of a Chinese text.
    // Both sequences are tested in one word, both looked up (any code
    // point below U+10000 indexes the table), and only then judged.
    if (end - in >= 8 && capacity - written >= 4) {
      const std::uint64_t eight = LittleEndian64(in);
      if ((eight & 0xC0C0F0C0C0F0u) == 0x8080E08080E0u) {
        const auto a = static_cast<unsigned>((eight & 0x0F) << 12 | (eight >> 2 & 0xFC0) |
                                             (eight >> 16 & 0x3F));
        const auto b = static_cast<unsigned>((eight >> 12 & 0xF000) | (eight >> 26 & 0xFC0) |
                                             (eight >> 40 & 0x3F));
        const unsigned char* const pair_a = table.pairs[a];
        const unsigned char* const pair_b = table.pairs[b];
        if ((a >= 0x800) & (b >= 0x800) & (pair_a[0] != 0) & (pair_b[0] != 0)) {
          put(pair_a);
          put(pair_b);
          in += 6;
          continue;
        }
      }
    }
    unsigned code_point = 0;
    std::size_t length = 0;
    if (lead >= 0xE0 && end - in >= 3) {
      code_point = ThreeByteCodePoint(in[0] | in[1] << 8 | in[2] << 16);
      if (code_point < 0x800) break;  // also no character at all
      length = 3;
    } else if (lead >= 0xC2 && lead < 0xE0 && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
      code_point = (lead & 0x1F) << 6 | (in[1] & 0x3Fu);
      length = 2;
    } else {
      break;
    }
    const unsigned char* const pair = pair_of(code_point);  // none for a surrogate
    if (pair == nullptr) break;
    if (capacity - written < 2) {
      full = true;
      break;
    }
    put(pair);
    in += length;
  }
  return {static_cast<std::size_t>(in - first), written, full};
}

}  // namespace

IconvCodec::~IconvCodec() {
  for (Converter* set : {decoders_, encoders_}) {
    for (int i = 0; i < 2; ++i) {
      if (set[i].descriptor != kClosed) iconv_close(set[i].descriptor);
    }
  }
}

IconvCodec::Converter* IconvCodec::Open(Converter (&converters)[2], int code_page,
                                            bool encoding, int& error) {
  for (Converter& c : converters) {
    if (c.code_page != code_page) continue;
    if (c.descriptor == kClosed) {
      if (!DescriptorFree()) {
        error = EMFILE;
        return nullptr;
      }
      c.descriptor = encoding ? iconv_open(c.name, "UTF-8") : iconv_open("UTF-16LE", c.name);
      if (c.descriptor == kClosed) {
        error = errno;
        return nullptr;
      }
    }
    return &c;
  }
  error = EINVAL;
  return nullptr;
}

CodePageProbe IconvCodec::Probe(int code_page) {
  // The tables decode every text of ASCII and two-byte characters: iconv is
  // loaded from disk at the first text that needs it.
  if (tables_ && TwoByteTableOf(code_page) != nullptr) return {CodePageProbe::kOffered, {}};
  std::lock_guard lock(mutex_);
  int error = 0;
  if (Open(decoders_, code_page, false, error) != nullptr) return {CodePageProbe::kOffered, {}};
  const char* name = "an unknown code page";
  for (const Converter& c : decoders_) {
    if (c.code_page == code_page) name = c.name;
  }
  // Both are "not offered": glibc says EINVAL for a converter that it lacks
  // and for one that it could not load, alike.
  if (error == EMFILE) {
    return {CodePageProbe::kNotOffered,
            MakeFailure(EMFILE,
                        "iconv cannot open %s (code page %d): this process has no "
                        "descriptor free to load it with (close some, or raise ulimit -n)",
                        name, code_page)};
  }
  if (error == EINVAL) {
    return {CodePageProbe::kNotOffered,
            MakeFailure(EINVAL,
                        "iconv cannot open %s (code page %d): it is not installed, or "
                        "this process lacks the address space or descriptors to load it "
                        "(raise ulimit -v and ulimit -n)",
                        name, code_page)};
  }
  return {CodePageProbe::kFailed,
          MakeFailure(static_cast<ErrorCode>(error), "iconv cannot open %s (code page %d): %s",
                      name, code_page, std::strerror(error))};
}

std::size_t IconvCodec::Decode(int code_page, std::string_view text, WideChar* out,
                                std::size_t capacity) {
  const GbTwoByteTable* table = tables_ ? TwoByteTableOf(code_page) : nullptr;
  if (table == nullptr) return DecodeWithIconv(code_page, text, out, capacity);
  // Each character is read from its first byte on, so iconv decodes the
  // rest as it would have in the whole text.
  const TableDecoded start = DecodeWithTable(*table, text, out, capacity);
  if (start.read == text.size()) return start.written;
  const std::size_t rest = DecodeWithIconv(code_page, text.substr(start.read),
                                           out + start.written, capacity - start.written);
  return rest == 0 ? 0 : start.written + rest;
}

std::size_t IconvCodec::DecodeWithIconv(int code_page, std::string_view text, WideChar* out,
                                          std::size_t capacity) {
  std::lock_guard lock(mutex_);
  int error = 0;
  Converter* converter = Open(decoders_, code_page, false, error);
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

EncodeResult IconvCodec::Encode(int code_page, std::string_view utf8, char* out,
                                  std::size_t capacity) {
  TableEncoded start;
  if (tables_ && code_page == VVE_CODE_PAGE_GB18030) {
    start = EncodeWithTable(kGb18030Encode, utf8, out, capacity);
    if (start.read == utf8.size()) return {EncodeResult::kEncoded, start.written};
  }
  // What the table left, from a character's first byte: refused unless it
  // is UTF-8, then encoded by iconv after the table's bytes, or, when they
  // fill `out`, only looked through for a character that the code page
  // cannot hold.
  const std::string_view rest = utf8.substr(start.read);
  if (!IsUtf8(rest)) return {};
  const std::size_t room = start.full ? 0 : capacity - start.written;
  const EncodeResult tail = EncodeWithIconv(code_page, rest, out + start.written, room);
  if (tail.outcome == EncodeResult::kRefused) return {};
  return {start.full ? EncodeResult::kCut : tail.outcome, start.written + tail.length};
}

EncodeResult IconvCodec::EncodeWithIconv(int code_page, std::string_view utf8, char* out,
                                           std::size_t capacity) {
  std::lock_guard lock(mutex_);
  int error = 0;
  Converter* converter = Open(encoders_, code_page, true, error);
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

CodePageCodec& NativeCodePageCodec() {
  // Never destroyed: calls may come while the process ends. Its mutex is
  // held across fork, so that a child never inherits it taken by a thread
  // that does not exist there.
  static IconvCodec* const codec = [] {
    auto* made = new IconvCodec();
    pthread_atfork([] { static_cast<IconvCodec&>(NativeCodePageCodec()).BeforeFork(); },
                   [] { static_cast<IconvCodec&>(NativeCodePageCodec()).AfterFork(); },
                   [] { static_cast<IconvCodec&>(NativeCodePageCodec()).AfterFork(); });
    return made;
  }();
  return *codec;
}

}  // namespace VuVezodEduVer::platform
