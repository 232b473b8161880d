// Writes the source of the tables of gb_tables.h into the file named by its
// argument, from this machine's iconv: for every lead byte above ASCII and
// every trail byte, the single UTF-16 code unit that iconv decodes the pair
// into, or 0; and the two bytes that iconv encodes each code point into.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/linux/gb_tables.h"

namespace {

using VuVezodEduVer::platform::kGbHighFirst;

// The one code unit that `descriptor` decodes `lead trail` into, whole; 0
// for anything else.
char16_t DecodePair(iconv_t descriptor, unsigned lead, unsigned trail) {
  char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char16_t units[4] = {};
  char* in = bytes;
  std::size_t in_left = sizeof bytes;
  char* out = reinterpret_cast<char*>(units);
  std::size_t out_left = sizeof units;
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  if (iconv(descriptor, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0 || sizeof units - out_left != sizeof(char16_t)) {
    return 0;
  }
  return units[0] >= 0xD800 && units[0] < 0xE000 ? 0 : units[0];
}

bool WriteTable(const char* iconv_name, const char* variable) {
  const iconv_t descriptor = iconv_open("UTF-16LE", iconv_name);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "generate_gb_tables: iconv cannot open %s: %s\n", iconv_name,
                 std::strerror(errno));
    return false;
  }
  std::printf("const GbTwoByteTable %s = {{\n", variable);
  for (unsigned lead = kGbHighFirst; lead <= 0xFF; ++lead) {
    std::printf("  {");
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      std::printf("0x%04X%s", static_cast<unsigned>(DecodePair(descriptor, lead, trail)),
                  trail == 0xFF ? "},\n" : trail % 12 == 11 ? ",\n   " : ", ");
    }
  }
  std::printf("}};\n\n");
  iconv_close(descriptor);
  return true;
}

// The encode table: each code point of the Basic Multilingual Plane, as
// UTF-16, that iconv encodes into exactly two bytes.
bool WriteEncodeTable(const char* iconv_name, const char* variable) {
  const iconv_t descriptor = iconv_open(iconv_name, "UTF-16LE");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "generate_gb_tables: iconv cannot open %s: %s\n", iconv_name,
                 std::strerror(errno));
    return false;
  }
  std::printf("const GbEncodeTable %s = {{\n", variable);
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    unsigned pair = 0;
    if (unit >= 0x80 && (unit < 0xD800 || unit >= 0xE000)) {
      const char16_t in_unit = static_cast<char16_t>(unit);
      char* in = const_cast<char*>(reinterpret_cast<const char*>(&in_unit));
      std::size_t in_left = sizeof in_unit;
      unsigned char bytes[8] = {};
      char* out = reinterpret_cast<char*>(bytes);
      std::size_t out_left = sizeof bytes;
      iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
      if (iconv(descriptor, &in, &in_left, &out, &out_left) == 0 && in_left == 0 &&
          sizeof bytes - out_left == 2 && bytes[0] > kGbHighFirst) {
        pair = static_cast<unsigned>(bytes[0]) << 8 | bytes[1];
      }
    }
    std::printf("{0x%02X, 0x%02X}%s", pair >> 8, pair & 0xFF,
                unit % 8 == 7 || unit == 0xFFFF ? ",\n" : ", ");
  }
  std::printf("}};\n\n");
  iconv_close(descriptor);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::freopen(argv[1], "w", stdout) == nullptr) {
    std::fprintf(stderr, "usage: generate_gb_tables OUTPUT.cc\n");
    return 2;
  }
  std::printf("// Made by generate_gb_tables from this machine's iconv at build time.\n"
              "#include \"platform/linux/gb_tables.h\"\n\n"
              "namespace VuVezodEduVer::platform {\n\n");
  const bool sound = WriteTable("GB18030", "kGb18030TwoByte") &&
                     WriteTable("GBK", "kGbkTwoByte") &&
                     WriteEncodeTable("GB18030", "kGb18030Encode");
  std::printf("}  // namespace VuVezodEduVer::platform\n");
  if (std::fclose(stdout) != 0 || !sound) {
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
