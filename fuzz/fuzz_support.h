// What the fuzz targets share: a broken invariant that libFuzzer reports as
// a crash, UTF-16 text made of the input's bytes, a library instance ready
// over the in-memory fault platform (so runs never meet the machine's named
// objects and can go on side by side), and the segment's fields by offset.
#ifndef VUVEZODEDUVER_FUZZ_FUZZ_SUPPORT_H_
#define VUVEZODEDUVER_FUZZ_FUZZ_SUPPORT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "command/get_data_by_cmd.h"
#include "command/text_conversion.h"
#include "support/fault_platform.h"
#include "support/narrow_to_wide.h"
#include "library/share_mem.h"

namespace VuVezodEduVer::fuzz {

// Ends the run naming the broken invariant; libFuzzer keeps the input.
inline void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

// libFuzzer's entry point, handing every input to `check`.
#define VVE_FUZZ_TARGET(check)                                                        \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    check(data, size);                                                                \
    return 0;                                                                         \
  }

// The input's bytes as little-endian code units; an odd last byte is dropped.
inline WideText WideFromBytes(const std::uint8_t* data, std::size_t size) {
  WideText text(size / 2, WideChar(0));
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<WideChar>(data[2 * i] | data[2 * i + 1] << 8);
  }
  return text;
}

// Each narrow byte as the code unit of the same number.
inline WideText WideFromNarrow(std::string_view text) {
  WideText wide;
  for (const char c : text) wide += static_cast<WideChar>(static_cast<unsigned char>(c));
  return wide;
}

inline bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

inline bool Contains(WideView text, WideChar unit) {
  return text.find(unit) != WideView::npos;
}

// One library instance, initialised, on its own in-memory platform; made on
// first use and kept for the life of the fuzzing process.
class ReadyInstance {
 public:
  static ReadyInstance& Get() {
    static ReadyInstance ready;
    return ready;
  }

  Instance& instance() { return instance_; }
  platform::FaultPlatform& platform() { return platform_; }
  // The segment's bytes, as another process reads them by offset.
  unsigned char* segment() { return platform_.MappingBytes(kMappingName); }
  // A narrow text as the commands answer it.
  WideText Decoded(std::string_view text) {
    WideText wide;
    NarrowToWide(platform_.codec(), text, instance_.code_page.load(), wide);
    return wide;
  }

 private:
  ReadyInstance() { Require(InitShareMem(instance_) == 1, "InitShareMem succeeds"); }
  ~ReadyInstance() { ExitShareMem(instance_); }

  platform::FaultPlatform platform_;
  Instance instance_{platform_, platform_.codec()};
};

// A region of the segment by offset and width.
struct Field {
  std::size_t offset;
  std::size_t width;
};

#define VVE_FUZZ_FIELD(member) \
  Field { offsetof(SharedSegment, member), sizeof(SharedSegment::member) }

inline constexpr Field kVersion = VVE_FUZZ_FIELD(version);
inline constexpr Field kUserState = VVE_FUZZ_FIELD(userState);
inline constexpr Field kChargeSongSet = VVE_FUZZ_FIELD(chargeSongSet);
inline constexpr Field kChargeSong = VVE_FUZZ_FIELD(chargeSong);
inline constexpr Field kWebProxyIp = VVE_FUZZ_FIELD(webProxyIp);
inline constexpr Field kDns1 = VVE_FUZZ_FIELD(searchServerDns1);
inline constexpr Field kDns2 = VVE_FUZZ_FIELD(searchServerDns2);
inline constexpr Field kDns3 = VVE_FUZZ_FIELD(searchServerDns3);
inline constexpr Field kOpenImageSet = VVE_FUZZ_FIELD(openImageSet);
inline constexpr Field kOpenImage = VVE_FUZZ_FIELD(openImage);

inline constexpr Field kTextFields[] = {kVersion, kUserState, kChargeSong, kWebProxyIp,
                                        kDns1,    kDns2,      kDns3,       kOpenImage};
inline constexpr Field kFlagWords[] = {kChargeSongSet, kOpenImageSet};
inline constexpr Field kReservedWords[] = {
    VVE_FUZZ_FIELD(reserved0),        VVE_FUZZ_FIELD(reserved1),
    VVE_FUZZ_FIELD(webProxyReserved), VVE_FUZZ_FIELD(dns1Reserved),
    VVE_FUZZ_FIELD(dns2Reserved),     VVE_FUZZ_FIELD(dns3Reserved)};

#undef VVE_FUZZ_FIELD

// A field's text as the library reads it: up to its first zero byte, and
// never its last byte, where every text the library stores has its zero.
inline std::string TextOf(const unsigned char* segment, Field field) {
  const char* start = reinterpret_cast<const char*>(segment + field.offset);
  return std::string(start, strnlen(start, field.width - 1));
}

inline std::uint32_t WordOf(const unsigned char* segment, Field field) {
  std::uint32_t word = 0;
  std::memcpy(&word, segment + field.offset, sizeof word);
  return word;
}

}  // namespace VuVezodEduVer::fuzz

#endif  // VUVEZODEDUVER_FUZZ_FUZZ_SUPPORT_H_
