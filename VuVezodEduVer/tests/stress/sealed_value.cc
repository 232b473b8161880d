/*
 * Builds and checks self-describing strings. SealedValue writes the stamp, pads it with filler and
 * puts a header of length and CRC in front; Unseal checks that header against the payload before
 * it parses the stamp. Both get the header from the same function, so writer and reader can't
 * drift apart.
 */
#include "sealed_value.h"

#include <zlib.h>

#include <cstdio>

namespace VuVezodEduVer::testing {

namespace {

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uInt>(bytes.size())));
}

std::string Header(const std::string& payload) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", Crc(payload));
  return "L" + std::to_string(payload.size()) + "C" + crc + ":";
}

// Reads the decimal number at `at`, moving past it.
std::optional<std::uint64_t> Number(const std::string& s, std::size_t& at) {
  const std::size_t start = at;
  std::uint64_t n = 0;
  // Nineteen digits at most, since 19 nines still fit in 64 bits; a longer number leaves a digit
  // behind, which fails the caller's next Expect.
  for (; at < s.size() && s[at] >= '0' && s[at] <= '9' && at - start < 19; ++at) {
    n = n * 10 + static_cast<std::uint64_t>(s[at] - '0');
  }
  if (at == start) return std::nullopt;
  return n;
}

bool Expect(const std::string& s, std::size_t& at, char c) {
  if (at >= s.size() || s[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::string SealedValue(const WriteStamp& stamp, std::size_t length) {
  std::string payload = "w" + std::to_string(stamp.worker) + "s" +
                        std::to_string(stamp.sequence) + "f" + stamp.field + ":";
  // The header is 11 bytes and the digits of the payload's length: take the
  // longest payload that fits.
  std::size_t payload_length = payload.size();
  for (std::size_t digits = 1; 11 + digits <= length && digits < 20; ++digits) {
    const std::size_t candidate = length - 11 - digits;
    // The digit count must match the payload length it yields. For length 110, one digit gives 98
    // and is rejected, two give 97 and are taken: 11 + 2 + 97 = 110.
    if (std::to_string(candidate).size() == digits && candidate > payload_length) {
      payload_length = candidate;
    }
  }
  for (std::size_t i = payload.size(); i < payload_length; ++i) {
    // Filler runs from '!' to '~' and shifts with worker and sequence, so bytes of different
    // writes tend to differ.
    payload += static_cast<char>('!' + (stamp.sequence * 131 + i * 7 +
                                        static_cast<std::uint64_t>(stamp.worker) * 17) % 94);
  }
  return Header(payload) + payload;
}

std::optional<WriteStamp> Unseal(const std::string& value) {
  std::size_t at = 0;
  if (!Expect(value, at, 'L')) return std::nullopt;
  const std::optional<std::uint64_t> length = Number(value, at);
  if (!length || !Expect(value, at, 'C') || at + 9 > value.size()) return std::nullopt;
  at += 8;
  if (!Expect(value, at, ':') || value.size() - at != *length) return std::nullopt;
  const std::string payload = value.substr(at);
  // Comparing the rebuilt header checks the CRC and the spelling too: "L05" is read as 5 but
  // rejected here.
  if (Header(payload) != value.substr(0, at)) return std::nullopt;

  WriteStamp stamp;
  at = 0;
  if (!Expect(payload, at, 'w')) return std::nullopt;
  const std::optional<std::uint64_t> worker = Number(payload, at);
  if (!worker || !Expect(payload, at, 's')) return std::nullopt;
  const std::optional<std::uint64_t> sequence = Number(payload, at);
  if (!sequence || !Expect(payload, at, 'f')) return std::nullopt;
  // The first colon ends the field name; filler may hold more of them.
  const std::size_t colon = payload.find(':', at);
  if (colon == std::string::npos) return std::nullopt;
  stamp.worker = static_cast<int>(*worker);
  stamp.sequence = *sequence;
  stamp.field = payload.substr(at, colon - at);
  return stamp;
}

}  // namespace VuVezodEduVer::testing
