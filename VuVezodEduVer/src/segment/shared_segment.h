// The record that every process finds at offset 0 of the shared segment:
// eight entries, each a little-endian 32-bit word and a text field. Processes
// that do not use this library read and write it by offset, so every offset
// below is part of the inter-process format.
#ifndef VUVEZODEDUVER_SEGMENT_SHARED_SEGMENT_H_
#define VUVEZODEDUVER_SEGMENT_SHARED_SEGMENT_H_

#include <bit>
#include <cstddef>
#include <cstdint>

namespace VuVezodEduVer {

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

inline constexpr std::uint32_t kSegmentSize = 1704;

// Words are stored as host integers; the format is little-endian.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(SharedSegment) == kSegmentSize);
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

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_SHARED_SEGMENT_H_
