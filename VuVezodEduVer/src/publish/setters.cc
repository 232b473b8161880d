#include "publish/setters.h"

#include <cstring>
#include <shared_mutex>
#include <string_view>

#include "common/ascii_case.h"
#include "segment/segment_lock.h"

namespace VuVezodEduVer {

namespace {

// Runs `write` on the segment under the segment lock; 0 when the library is
// not ready or the lock stays busy for 500 ms, else what `write` returns.
template <typename Write>
int UnderLock(SegmentAccess& access, Write write) {
  std::shared_lock guard(access.guard);
  const platform::Handle mutex = access.state.mutex;
  if (mutex == nullptr) return 0;
  SegmentLock lock(access.platform, mutex);
  if (!lock.acquired()) return 0;
  return write(*access.state.view);
}

// Clears the whole field, then copies the text up to its first zero byte
// into all but the last byte, which stays zero.
template <std::size_t Width>
void StoreText(char (&field)[Width], const std::string& text) {
  std::memset(field, 0, Width);
  std::strncpy(field, text.c_str(), Width - 1);
}

// The text up to the first zero byte, as the section/key comparisons see it.
std::string_view Text(const std::string& s) { return s.c_str(); }

struct ConfigRow {
  std::string_view section;
  std::string_view key;
  char (SharedSegment::*field)[128];
};

constexpr ConfigRow kConfigTextRows[] = {
    {"DNS2CONF", "webproxyip", &SharedSegment::webProxyIp},
    {"Netsong", "SearchServerDNS1", &SharedSegment::searchServerDns1},
    {"Netsong", "SearchServerDNS2", &SharedSegment::searchServerDns2},
    {"Netsong", "SearchServerDNS3", &SharedSegment::searchServerDns3},
};

}  // namespace

int SetVer(SegmentAccess& access, const std::string& text) {
  return UnderLock(access, [&](SharedSegment& segment) {
    StoreText(segment.version, text);  // longer texts are cut at 127 bytes
    return 1;
  });
}

int SetUserState(SegmentAccess& access, const std::string& text) {
  return UnderLock(access, [&](SharedSegment& segment) {
    if (text.size() >= kUserStateLimit) return 0;
    StoreText(segment.userState, text);
    return 1;
  });
}

int SetOpenChargeSong(SegmentAccess& access, int on) {
  return UnderLock(access, [&](SharedSegment& segment) {
    segment.chargeSongSet = 1;
    segment.chargeSong[1] = '\0';
    segment.chargeSong[0] = on != 0 ? '1' : '0';
    return 1;
  });
}

int SetConfig(SegmentAccess& access, const std::string& section,
              const std::string& key, const std::string& value) {
  // Refused before the lock is requested, so a busy lock never delays it.
  if (value.size() >= kConfigValueLimit) return 0;
  return UnderLock(access, [&](SharedSegment& segment) {
    const std::string_view s = Text(section);
    const std::string_view k = Text(key);
    if (EqualsIgnoringAsciiCase(s, "QUAX") &&
        EqualsIgnoringAsciiCase(k, "IsOpenImage")) {
      if (!value.empty()) {
        segment.openImageSet = 1;
        segment.openImage[0] = value[0];
        segment.openImage[1] = '\0';
      }
      return 1;
    }
    for (const ConfigRow& row : kConfigTextRows) {
      if (EqualsIgnoringAsciiCase(s, row.section) &&
          EqualsIgnoringAsciiCase(k, row.key)) {
        StoreText(segment.*row.field, value);
        return 1;
      }
    }
    return 1;  // a pair that addresses no field is accepted and ignored
  });
}

}  // namespace VuVezodEduVer
