// The segment's eight values as an application reaches them: each with its
// setter and its reading command, through the shipped library's public
// header only.
#ifndef VUVEZODEDUVER_TESTS_STRESS_FIELDS_H_
#define VUVEZODEDUVER_TESTS_STRESS_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace VuVezodEduVer::testing {

enum class FieldKind {
  kText,    // sealed values (sealed_value.h)
  kSwitch,  // "0" or "1"
  kLetter,  // one of A-Z
};

struct Field {
  const char* tag;        // the field's name in stamps and reports
  FieldKind kind;
  std::size_t capacity;   // the longest value it stores
  const char* section;    // the SetConfig/GetConfig address, if any
  const char* key;
};

inline constexpr Field kFields[] = {
    {"ver", FieldKind::kText, 127, nullptr, nullptr},
    {"user", FieldKind::kText, 1023, nullptr, nullptr},
    {"charge", FieldKind::kSwitch, 1, nullptr, nullptr},
    {"proxy", FieldKind::kText, 127, "DNS2CONF", "webproxyip"},
    {"dns1", FieldKind::kText, 127, "Netsong", "SearchServerDNS1"},
    {"dns2", FieldKind::kText, 127, "Netsong", "SearchServerDNS2"},
    {"dns3", FieldKind::kText, 127, "Netsong", "SearchServerDNS3"},
    {"image", FieldKind::kLetter, 1, "QUAX", "IsOpenImage"},
};

// Stores `value` with the field's setter and returns the setter's result.
// `variant` picks among the spellings an application may use (the letter
// case of section and key).
int Write(const Field& field, const std::string& value, std::uint32_t variant);

struct Reading {
  std::uint32_t code = 0;
  std::string text;     // the answer, when all of it is ASCII
  bool ascii = true;    // every value these tests write is
};

// Reads the field with its command. `variant` picks the command's spelling
// (GetVer or GetVersion, letter case, parameter order) and whether the
// command string itself receives the answer.
Reading Read(const Field& field, std::uint32_t variant);

// Whether the field may read `text` in these tests: empty (never written
// since the segment was made) or a value of the field's kind; a sealed value
// must carry this field's tag.
bool WellFormed(const Field& field, const std::string& text);

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_STRESS_FIELDS_H_
