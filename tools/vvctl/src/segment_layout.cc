#include "segment_layout.h"

#include <cstring>

#include "encoding.h"

namespace vvctl {

namespace {

struct Meaning {
  const char* field;
  const char* meaning;
};

constexpr Meaning kMeanings[] = {
    {"version", "SetVer; GetVer, GetVersion"},
    {"userState", "SetUserState; UserState"},
    {"chargeSongSet", "1 once SetOpenChargeSong has run"},
    {"chargeSong", "SetOpenChargeSong; OpenChargeSong"},
    {"webProxyIp", "config DNS2CONF/webproxyip"},
    {"searchServerDns1", "config Netsong/SearchServerDNS1"},
    {"searchServerDns2", "config Netsong/SearchServerDNS2"},
    {"searchServerDns3", "config Netsong/SearchServerDNS3"},
    {"openImageSet", "1 once config QUAX/IsOpenImage was stored"},
    {"openImage", "config QUAX/IsOpenImage"},
};

}  // namespace

const char* FieldMeaning(const Field& field) {
  for (const Meaning& m : kMeanings) {
    if (std::strcmp(m.field, field.name) == 0) return m.meaning;
  }
  return "reserved";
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
