#include "platform/linux/iconv_codec.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    case 54936:
      return &kGb18030TwoByte;
    case 936:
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
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  TableDecoded d;
  while (d.read < n && d.written < capacity) {
    const unsigned lead = bytes[d.read];
    if (lead < 0x80) {
      out[d.written++] = static_cast<WideChar>(lead);
      ++d.read;
      continue;
    }
    if (lead < kGbLeadFirst || lead > kGbLeadLast || d.read + 1 == n) break;
    const unsigned trail = bytes[d.read + 1];
    if (trail < kGbTrailFirst || trail > kGbTrailLast) break;
    const char16_t unit = table.units[lead - kGbLeadFirst][trail - kGbTrailFirst];
    if (unit == 0) break;
    out[d.written++] = static_cast<WideChar>(unit);
    d.read += 2;
  }
  return d;
}

// Encodes the start of the valid UTF-8 `utf8` that is ASCII and characters
// of the Basic Multilingual Plane that the table holds into out[0..capacity),
// whole characters only; how far it read, how many bytes it wrote, and
// whether it stopped because the next character did not fit.
struct TableEncoded {
  std::size_t read = 0;
  std::size_t written = 0;
  bool full = false;
};

TableEncoded EncodeWithTable(const GbEncodeTable& table, std::string_view utf8, char* out,
                             std::size_t capacity) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  TableEncoded e;
  while (e.read < n) {
    const unsigned lead = bytes[e.read];
    if (lead < 0x80) {
      if (e.written == capacity) {
        e.full = true;
        break;
      }
      out[e.written++] = static_cast<char>(lead);
      ++e.read;
      continue;
    }
    unsigned code_point;
    std::size_t length;
    if ((lead & 0xE0) == 0xC0) {
      code_point = (lead & 0x1F) << 6 | (bytes[e.read + 1] & 0x3F);
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      code_point = (lead & 0x0F) << 12 | (bytes[e.read + 1] & 0x3F) << 6 |
                   (bytes[e.read + 2] & 0x3F);
      length = 3;
    } else {
      break;  // beyond the Basic Multilingual Plane: a four-byte form
    }
    const unsigned pair = table.pairs[code_point];
    if (pair == 0) break;
    if (capacity - e.written < 2) {
      e.full = true;
      break;
    }
    out[e.written] = static_cast<char>(pair >> 8);
    out[e.written + 1] = static_cast<char>(pair & 0xFF);
    e.written += 2;
    e.read += length;
  }
  return e;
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
  if (!tables_ || code_page != 54936) return EncodeWithIconv(code_page, utf8, out, capacity);
  const TableEncoded start = EncodeWithTable(kGb18030Encode, utf8, out, capacity);
  if (start.read == utf8.size()) return {EncodeResult::kEncoded, start.written};
  // What the table left: encoded by iconv after the table's bytes, or, when
  // they fill `out`, only looked through for a character that the code page
  // cannot hold.
  const std::size_t room = start.full ? 0 : capacity - start.written;
  const EncodeResult rest =
      EncodeWithIconv(code_page, utf8.substr(start.read), out + start.written, room);
  if (rest.outcome == EncodeResult::kRefused) return {};
  return {start.full ? EncodeResult::kCut : rest.outcome, start.written + rest.length};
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
