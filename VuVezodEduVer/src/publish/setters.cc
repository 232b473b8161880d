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
int UnderLock(Instance& instance, Write write) {
  std::shared_lock guard(instance.guard);
  const platform::Handle mutex = instance.state.mutex;
  if (mutex == nullptr) return 0;
  SegmentLock lock(instance.platform, mutex);
  if (!lock.acquired()) return 0;
  return write(*instance.state.view);
}

// The text up to the first zero byte, as the copies and the section/key
// comparisons see it.
std::string_view Text(std::string_view s) { return s.substr(0, s.find('\0')); }

// Clears the whole field, then copies the text up to its first zero byte
// into all but the last byte, which stays zero.
template <std::size_t Width>
void StoreText(char (&field)[Width], std::string_view text) {
  std::memset(field, 0, Width);
  const std::string_view stored = Text(text).substr(0, Width - 1);
  std::memcpy(field, stored.data(), stored.size());
}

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

int SetVer(Instance& instance, std::string_view text) {
  return UnderLock(instance, [&](SharedSegment& segment) {
    StoreText(segment.version, text);  // longer texts are cut at 127 bytes
    return 1;
  });
}

int SetUserState(Instance& instance, std::string_view text) {
  return UnderLock(instance, [&](SharedSegment& segment) {
    if (text.size() >= kUserStateLimit) return 0;
    StoreText(segment.userState, text);
    return 1;
  });
}

int SetOpenChargeSong(Instance& instance, int on) {
  return UnderLock(instance, [&](SharedSegment& segment) {
    segment.chargeSongSet = 1;
    segment.chargeSong[1] = '\0';
    segment.chargeSong[0] = on != 0 ? '1' : '0';
    return 1;
  });
}

int SetConfig(Instance& instance, std::string_view section, std::string_view key,
              std::string_view value) {
  // Refused before the lock is requested, so a busy lock never delays it.
  if (value.size() >= kConfigValueLimit) return 0;
  return UnderLock(instance, [&](SharedSegment& segment) {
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
