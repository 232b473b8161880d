#include "segment_layout.h"

#include <cstddef>
#include <cstring>

#include "encoding.h"

namespace vvctl {

namespace {

using VuVezodEduVer::SharedSegment;

#define VVCTL_FIELD(member, kind, meaning)                                \
  Field {                                                                 \
    #member, static_cast<std::uint32_t>(offsetof(SharedSegment, member)), \
        static_cast<std::uint32_t>(sizeof(SharedSegment::member)),        \
        FieldKind::kind, meaning                                          \
  }

constexpr Field kFields[] = {
    VVCTL_FIELD(reserved0, kWord, "reserved"),
    VVCTL_FIELD(version, kText, "SetVer; GetVer, GetVersion"),
    VVCTL_FIELD(reserved1, kWord, "reserved"),
    VVCTL_FIELD(userState, kText, "SetUserState; UserState"),
    VVCTL_FIELD(chargeSongSet, kWord, "1 once SetOpenChargeSong has run"),
    VVCTL_FIELD(chargeSong, kText, "SetOpenChargeSong; OpenChargeSong"),
    VVCTL_FIELD(webProxyReserved, kWord, "reserved"),
    VVCTL_FIELD(webProxyIp, kText, "config DNS2CONF/webproxyip"),
    VVCTL_FIELD(dns1Reserved, kWord, "reserved"),
    VVCTL_FIELD(searchServerDns1, kText, "config Netsong/SearchServerDNS1"),
    VVCTL_FIELD(dns2Reserved, kWord, "reserved"),
    VVCTL_FIELD(searchServerDns2, kText, "config Netsong/SearchServerDNS2"),
    VVCTL_FIELD(dns3Reserved, kWord, "reserved"),
    VVCTL_FIELD(searchServerDns3, kText, "config Netsong/SearchServerDNS3"),
    VVCTL_FIELD(openImageSet, kWord, "1 once config QUAX/IsOpenImage was stored"),
    VVCTL_FIELD(openImage, kText, "config QUAX/IsOpenImage"),
};

#undef VVCTL_FIELD

constexpr bool CoversSegment() {
  std::uint32_t next = 0;
  for (const Field& f : kFields) {
    if (f.offset != next) return false;
    if (f.kind == FieldKind::kWord && f.size != 4) return false;
    next = f.offset + f.size;
  }
  return next == kSegmentSize;
}
static_assert(CoversSegment(), "the field table must match shared_segment.h");

}  // namespace

std::span<const Field> SegmentFields() { return kFields; }

std::vector<FieldValue> DecodeFields(const SegmentBytes& segment) {
  std::vector<FieldValue> values;
  for (const Field& field : kFields) {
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
