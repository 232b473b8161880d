// Tables of the two-byte characters of GB18030 and GBK, each a pair's
// single UTF-16 code unit by lead byte (80-FF) and trail byte (any), made at
// build time from this machine's iconv (generate_gb_tables.cc): read-only
// data, shared by every process and ready without any work at load. 0 where
// the pair is not one character of the Basic Multilingual Plane (not a
// character, a cut-off or four-byte form, or beyond the Basic Multilingual
// Plane): iconv decodes from there. Every byte indexes a row or column
// directly, so a lookup tests no range. 65,536 bytes each. And for encoding
// into GB18030, the two bytes (lead, then trail, as they are written) of
// each code point of the Basic Multilingual Plane that GB18030 writes in two
// bytes, zeros for any other (ASCII, the four-byte forms, surrogates):
// 131,072 bytes. GBK, used only
// where GB18030 is missing, encodes through iconv alone.
#ifndef VUVEZODEDUVER_PLATFORM_LINUX_GB_TABLES_H_
#define VUVEZODEDUVER_PLATFORM_LINUX_GB_TABLES_H_

namespace VuVezodEduVer::platform {

// The first byte above ASCII: the row of units[0].
inline constexpr unsigned kGbHighFirst = 0x80;

struct GbTwoByteTable {
  char16_t units[0x100 - kGbHighFirst][0x100];  // [lead - kGbHighFirst][trail]
};

extern const GbTwoByteTable kGb18030TwoByte;
extern const GbTwoByteTable kGbkTwoByte;

struct GbEncodeTable {
  unsigned char pairs[0x10000][2];  // lead 0: not in the table
};

extern const GbEncodeTable kGb18030Encode;

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_LINUX_GB_TABLES_H_
