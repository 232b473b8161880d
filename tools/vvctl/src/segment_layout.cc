#include "segment_layout.h"

#include <cstring>

#include "command/command_table.h"
#include "common/utf8.h"
#include "encoding.h"

namespace vvctl {

namespace {

// What the tables do not say: the setter of each field that is not a
// configuration row's, and the flags that a store sets.
struct Writer {
  const char* field;
  const char* text;
};

constexpr Writer kSetters[] = {
    {"version", "SetVer"},
    {"userState", "SetUserState"},
    {"chargeSong", "SetOpenChargeSong"},
};

constexpr Writer kFlags[] = {
    {"chargeSongSet", "1 once SetOpenChargeSong has run"},
    {"openImageSet", "1 once config QUAX/IsOpenImage was stored"},
};

const char* Find(std::span<const Writer> writers, const Field& field) {
  for (const Writer& w : writers) {
    if (std::strcmp(w.field, field.name) == 0) return w.text;
  }
  return nullptr;
}

// "SETTER; COMMAND, COMMAND" from the command table, or "config SECTION/KEY"
// from the configuration table.
std::string Meaning(const Field& field) {
  for (const VuVezodEduVer::ConfigField& row : VuVezodEduVer::kConfigFields) {
    if (row.field == &field) {
      return "config " + std::string(row.section) + "/" + std::string(row.key);
    }
  }
  const char* setter = Find(kSetters, field);
  if (setter == nullptr) return "";
  std::string meaning = setter;
  const char* separator = "; ";
  for (const VuVezodEduVer::CommandEntry& command : VuVezodEduVer::kCommands) {
    if (command.by != VuVezodEduVer::AnsweredBy::kField || command.field != &field) continue;
    meaning += separator + VuVezodEduVer::Utf16ToUtf8(VuVezodEduVer::WideView(command.name));
    separator = ", ";
  }
  return meaning;
}

}  // namespace

std::string FieldMeaning(const Field& field) {
  if (const char* flag = Find(kFlags, field)) return flag;
  std::string meaning = Meaning(field);
  return meaning.empty() ? "reserved" : meaning;
}

std::vector<FieldValue> DecodeFields(const SegmentBytes& segment) {
  std::vector<FieldValue> values;
  for (const Field& field : SegmentFields()) {
    FieldValue value;
    value.field = &field;
    const unsigned char* start = segment.data() + field.offset;
    value.raw.assign(reinterpret_cast<const char*>(start), field.size);
    if (field.kind == FieldKind::kWord) {
      value.word = static_cast<std::uint32_t>(start[0]) |
                   static_cast<std::uint32_t>(start[1]) << 8 |
                   static_cast<std::uint32_t>(start[2]) << 16 |
                   static_cast<std::uint32_t>(start[3]) << 24;
    } else {
      const std::size_t length = strnlen(value.raw.data(), field.size);
      value.terminated = length < field.size;
      value.bytes = value.raw.substr(0, length);
      value.text = SegmentToUtf8(value.bytes);
    }
    values.push_back(std::move(value));
  }
  return values;
}

}  // namespace vvctl
