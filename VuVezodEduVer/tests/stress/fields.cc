#include "fields.h"

#include <optional>

#include "VuVezodEduVer.h"
#include "sealed_value.h"

namespace VuVezodEduVer::testing {

namespace {

// Flips the letter case of the letters that `variant`'s bits select.
std::string Recase(const char* text, std::uint32_t variant) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter && ((variant >> (i % 32)) & 1) != 0) out[i] = static_cast<char>(c ^ 0x20);
  }
  return out;
}

WideText Widen(const std::string& ascii) { return WideText(ascii.begin(), ascii.end()); }

std::string CommandText(const Field& field, std::uint32_t variant) {
  const std::string tag = field.tag;
  if (tag == "ver") return (variant & 1) != 0 ? "GetVersion" : "GetVer";
  if (tag == "user") return "UserState";
  if (tag == "charge") return "OpenChargeSong";
  const std::string section = "section=" + Recase(field.section, variant);
  const std::string key = "key=" + Recase(field.key, variant >> 7);
  return "GetConfig?" + ((variant & 2) != 0 ? key + "&" + section : section + "&" + key);
}

}  // namespace

int Write(const Field& field, const std::string& value, std::uint32_t variant) {
  const std::string tag = field.tag;
  if (tag == "ver") return SetVer(value);
  if (tag == "user") return SetUserState(value);
  if (tag == "charge") return SetOpenChargeSong(value == "1" ? 1 : 0);
  return SetConfig(Recase(field.section, variant), Recase(field.key, variant >> 11),
                   value);
}

Reading Read(const Field& field, std::uint32_t variant) {
  const WideText command = Widen(CommandText(field, variant));
  WideText answer;
  Reading reading;
  if ((variant & 4) != 0) {
    answer = command;
    reading.code = GetDataByCmd(answer, answer);
  } else {
    reading.code = GetDataByCmd(command, answer);
  }
  for (const auto unit : answer) {
    if (unit >= 0x80) reading.ascii = false;
    reading.text += static_cast<char>(unit);
  }
  return reading;
}

bool WellFormed(const Field& field, const std::string& text) {
  if (text.empty()) return true;
  switch (field.kind) {
    case FieldKind::kSwitch:
      return text == "0" || text == "1";
    case FieldKind::kLetter:
      return text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z';
    case FieldKind::kText:
      break;
  }
  const std::optional<WriteStamp> stamp = Unseal(text);
  return stamp.has_value() && stamp->field == field.tag;
}

}  // namespace VuVezodEduVer::testing
