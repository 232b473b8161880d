// Tables of the two-byte characters of GB18030 and GBK, each a character's
// single UTF-16 code unit by lead and trail byte, made at build time from
// this machine's iconv (generate_gb_tables.cc): read-only data, shared by
// every process and ready without any work at load. 0 where the table does
// not decode the pair (not a character, or one beyond the Basic Multilingual
// Plane): iconv decodes from there. 48,132 bytes each. And for encoding
// into GB18030, the two bytes (lead << 8 | trail) of each code point of the
// Basic Multilingual Plane that GB18030 writes in two bytes, 0 for any other
// (ASCII, the four-byte forms, surrogates): 131,072 bytes. GBK, used only
// where GB18030 is missing, encodes through iconv alone.
#ifndef VUVEZODEDUVER_PLATFORM_LINUX_GB_TABLES_H_
#define VUVEZODEDUVER_PLATFORM_LINUX_GB_TABLES_H_

namespace VuVezodEduVer::platform {

inline constexpr unsigned kGbLeadFirst = 0x81;
inline constexpr unsigned kGbLeadLast = 0xFE;
inline constexpr unsigned kGbTrailFirst = 0x40;
inline constexpr unsigned kGbTrailLast = 0xFE;

struct GbTwoByteTable {
  char16_t units[kGbLeadLast - kGbLeadFirst + 1][kGbTrailLast - kGbTrailFirst + 1];
};

extern const GbTwoByteTable kGb18030TwoByte;
extern const GbTwoByteTable kGbkTwoByte;

struct GbEncodeTable {
  unsigned short pairs[0x10000];
};

extern const GbEncodeTable kGb18030Encode;

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_LINUX_GB_TABLES_H_
