// Values that prove their own integrity, for tests that read while others
// write: "L<len>C<crc>:<payload>", <len> the payload's length in decimal and
// <crc> its CRC-32 in eight hex digits. The payload names its write:
// "w<worker>s<sequence>f<field>:" and filler up to the wanted length. A read
// that mixes two writes or cuts one short does not unseal.
#ifndef VUVEZODEDUVER_TESTS_STRESS_SEALED_VALUE_H_
#define VUVEZODEDUVER_TESTS_STRESS_SEALED_VALUE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace VuVezodEduVer::testing {

struct WriteStamp {
  int worker = 0;
  std::uint64_t sequence = 0;
  std::string field;
};

// A sealed value of `length` bytes, or of the shortest length that holds
// the stamp when `length` is smaller. Printable ASCII only.
std::string SealedValue(const WriteStamp& stamp, std::size_t length);

// The stamp of a well-formed sealed value; nothing for anything else.
std::optional<WriteStamp> Unseal(const std::string& value);

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_STRESS_SEALED_VALUE_H_
