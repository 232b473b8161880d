// The values that every benchmark publishes and reads back, and the commands
// that read them.
#ifndef VUVEZODEDUVER_BENCH_BENCH_VALUES_H_
#define VUVEZODEDUVER_BENCH_BENCH_VALUES_H_

#include <cstddef>
#include <string>

#include "VuVezodEduVer.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer::bench {

inline const std::string kVersion = "8.2.0.1711";
inline const std::string kDnsSection = "Netsong";
inline const std::string kDnsKey = "SearchServerDNS1";
// Longer than any short-string buffer, as a host name usually is.
inline const std::string kAsciiDns = "dns1.search.example.net";
// "搜索服务器一号节点" in GB18030.
inline const std::string kGb18030Dns =
    "\xcb\xd1\xcb\xf7\xb7\xfe\xce\xf1\xc6\xf7\xd2\xbb\xba\xc5\xbd\xda\xb5\xe3";
inline const WideText kGb18030DnsWide = u"搜索服务器一号节点";
// The same characters in UTF-8, for the UTF-8 setters.
inline const std::string kChineseUtf8 = "搜索服务器一号节点";

inline const WideText kGetVer = u"GetVer";
inline const WideText kGetConfigDns1 =
    u"GetConfig?section=netsong&key=searchserverdns1";
inline const WideText kUserStateCommand = u"UserState";
inline const WideText kUnknownCommand = u"NoSuchCommand";

// The longest user state a setter accepts: 1023 bytes of "key=value;" items.
inline std::string LongestUserState() {
  std::string text;
  for (int i = 0; text.size() < kLongestUserState; ++i) text += "k" + std::to_string(i) + "=v;";
  text.resize(kLongestUserState);
  return text;
}

// `text` repeated as often as it fits in `limit` bytes whole.
inline std::string Repeated(const std::string& text, std::size_t limit) {
  std::string out;
  while (out.size() + text.size() <= limit) out += text;
  return out;
}

// An ASCII text as UTF-16.
inline WideText Widened(const std::string& ascii) {
  return WideText(ascii.begin(), ascii.end());
}

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_BENCH_VALUES_H_
