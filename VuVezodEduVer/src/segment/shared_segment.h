// The record that every process finds at offset 0 of the shared segment,
// and everything else that the library, its tool and its tests must agree
// on about it: the objects' names, the fields by offset, the configuration
// table, the limits and the lock's wait.
// Processes that do not use this library read and write the record by
// offset, so every offset below is part of the inter-process format.
#ifndef VUVEZODEDUVER_SEGMENT_SHARED_SEGMENT_H_
#define VUVEZODEDUVER_SEGMENT_SHARED_SEGMENT_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VuVezodEduVer_c.h"
#include "common/wide_text.h"

namespace VuVezodEduVer {

// Names shared by every process of the machine.
inline constexpr const WideChar* kMappingName = VVE_WIDE("DeDavudAdadud--201703031800");
inline constexpr const WideChar* kMutexName = VVE_WIDE("DeVavoDidid-201703031800");

// Eight entries, each a little-endian 32-bit word and a text field.
struct SharedSegment {
  std::uint32_t reserved0;
  char version[128];
  std::uint32_t reserved1;
  char userState[1024];
  std::uint32_t chargeSongSet;  // flag: 1 once SetOpenChargeSong has run
  char chargeSong[4];
  std::uint32_t webProxyReserved;
  char webProxyIp[128];
  std::uint32_t dns1Reserved;
  char searchServerDns1[128];
  std::uint32_t dns2Reserved;
  char searchServerDns2[128];
  std::uint32_t dns3Reserved;
  char searchServerDns3[128];
  std::uint32_t openImageSet;  // flag: 1 once an image switch was stored
  char openImage[4];
};

// Words are stored as host integers; the format is little-endian.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(SharedSegment) == VVE_RECORD_SIZE);
static_assert(alignof(SharedSegment) == 4);
static_assert(offsetof(SharedSegment, reserved0) == 0);
static_assert(offsetof(SharedSegment, version) == 4);
static_assert(offsetof(SharedSegment, reserved1) == 132);
static_assert(offsetof(SharedSegment, userState) == 136);
static_assert(offsetof(SharedSegment, chargeSongSet) == 1160);
static_assert(offsetof(SharedSegment, chargeSong) == 1164);
static_assert(offsetof(SharedSegment, webProxyReserved) == 1168);
static_assert(offsetof(SharedSegment, webProxyIp) == 1172);
static_assert(offsetof(SharedSegment, dns1Reserved) == 1300);
static_assert(offsetof(SharedSegment, searchServerDns1) == 1304);
static_assert(offsetof(SharedSegment, dns2Reserved) == 1432);
static_assert(offsetof(SharedSegment, searchServerDns2) == 1436);
static_assert(offsetof(SharedSegment, dns3Reserved) == 1564);
static_assert(offsetof(SharedSegment, searchServerDns3) == 1568);
static_assert(offsetof(SharedSegment, openImageSet) == 1696);
static_assert(offsetof(SharedSegment, openImage) == 1700);

// Every field in offset order, as a reader by offset sees them; together
// they cover all 1704 bytes.
enum class FieldKind {
  kWord,  // a little-endian 32-bit word (a flag or a reserved word)
  kText,  // narrow text (GB18030), ending at its first zero byte
};

struct RecordField {
  const char* name;
  std::uint32_t offset;
  std::uint32_t size;
  FieldKind kind;
};

#define VVE_RECORD_FIELD(member, kind)                                      \
  RecordField {                                                           \
    #member, static_cast<std::uint32_t>(offsetof(SharedSegment, member)), \
        static_cast<std::uint32_t>(sizeof(SharedSegment::member)), FieldKind::kind \
  }

inline constexpr RecordField kRecordFields[] = {
    VVE_RECORD_FIELD(reserved0, kWord),         VVE_RECORD_FIELD(version, kText),
    VVE_RECORD_FIELD(reserved1, kWord),         VVE_RECORD_FIELD(userState, kText),
    VVE_RECORD_FIELD(chargeSongSet, kWord),     VVE_RECORD_FIELD(chargeSong, kText),
    VVE_RECORD_FIELD(webProxyReserved, kWord),  VVE_RECORD_FIELD(webProxyIp, kText),
    VVE_RECORD_FIELD(dns1Reserved, kWord),      VVE_RECORD_FIELD(searchServerDns1, kText),
    VVE_RECORD_FIELD(dns2Reserved, kWord),      VVE_RECORD_FIELD(searchServerDns2, kText),
    VVE_RECORD_FIELD(dns3Reserved, kWord),      VVE_RECORD_FIELD(searchServerDns3, kText),
    VVE_RECORD_FIELD(openImageSet, kWord),      VVE_RECORD_FIELD(openImage, kText),
};

#undef VVE_RECORD_FIELD

constexpr bool FieldsCoverTheRecord() {
  std::uint32_t next = 0;
  for (const RecordField& f : kRecordFields) {
    if (f.offset != next) return false;
    if (f.kind == FieldKind::kWord && f.size != 4) return false;
    next = f.offset + f.size;
  }
  return next == VVE_RECORD_SIZE;
}
static_assert(FieldsCoverTheRecord());

// The field of `name`, for tables built at compile time.
constexpr const RecordField* RecordFieldNamed(std::string_view name) {
  for (const RecordField& f : kRecordFields) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// The limits of the setters. A text is stored up to its first zero byte.
inline constexpr std::size_t kVersionKept = sizeof(SharedSegment::version) - 1;  // 127
inline constexpr std::size_t kUserStateLimit = sizeof(SharedSegment::userState);  // refused from here
inline constexpr std::size_t kLongestUserState = kUserStateLimit - 1;           // 1023
inline constexpr std::size_t kConfigValueLimit = 128;  // refused from here
static_assert(kVersionKept == 127 && kLongestUserState == 1023);

// Every access to the record waits at most this long for the named mutex.
inline constexpr std::uint32_t kLockWaitMs = 500;

// The fields that SetConfig writes and GetConfig reads, by section and key,
// each compared whole, ignoring the case of A-Z, and the rule of each.
enum class ConfigRule {
  kTextCopy,     // the whole field cleared, then the value's text, at most 127 bytes
  kImageSwitch,  // a non-empty value: 1 into openImageSet, then the value's first
                 // byte and a zero into openImage; an empty value stores nothing
};

struct ConfigField {
  std::string_view section;
  std::string_view key;
  ConfigRule rule;
  const RecordField* field;  // a text field
};

inline constexpr ConfigField kConfigFields[] = {
    {"DNS2CONF", "webproxyip", ConfigRule::kTextCopy, RecordFieldNamed("webProxyIp")},
    {"QUAX", "IsOpenImage", ConfigRule::kImageSwitch, RecordFieldNamed("openImage")},
    {"Netsong", "SearchServerDNS1", ConfigRule::kTextCopy, RecordFieldNamed("searchServerDns1")},
    {"Netsong", "SearchServerDNS2", ConfigRule::kTextCopy, RecordFieldNamed("searchServerDns2")},
    {"Netsong", "SearchServerDNS3", ConfigRule::kTextCopy, RecordFieldNamed("searchServerDns3")},
};

static_assert(kConfigValueLimit == sizeof(SharedSegment::webProxyIp));

// The row of a section and key: segment/config_match.h.

// The bytes of a field given by offset.
inline char* FieldBytes(SharedSegment& segment, std::uint32_t offset) {
  return reinterpret_cast<char*>(&segment) + offset;
}
inline const char* FieldBytes(const SharedSegment& segment, std::uint32_t offset) {
  return reinterpret_cast<const char*>(&segment) + offset;
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_SHARED_SEGMENT_H_
