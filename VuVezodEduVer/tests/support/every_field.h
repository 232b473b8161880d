// One value in every field of the segment, published through this
// process's library, for the tests that read them back in another process.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_EVERY_FIELD_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_EVERY_FIELD_H_

#include <string>

#include "VuVezodEduVer.h"

namespace VuVezodEduVer::testing {

// `text` as the version and the first search server, `text` + " state" as
// the user state, the charge song on, "10.0.0.1:8080" as the web proxy,
// "dns2", "dns3" and the image switch "1". True when every setter stored.
inline bool PublishEveryField(const std::string& text) {
  return SetVer(text) == 1 && SetUserState(text + " state") == 1 &&
         SetOpenChargeSong(1) == 1 && SetConfig("DNS2CONF", "webproxyip", "10.0.0.1:8080") == 1 &&
         SetConfig("Netsong", "SearchServerDNS1", text) == 1 &&
         SetConfig("Netsong", "SearchServerDNS2", "dns2") == 1 &&
         SetConfig("Netsong", "SearchServerDNS3", "dns3") == 1 &&
         SetConfig("QUAX", "IsOpenImage", "1") == 1;
}

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_EVERY_FIELD_H_
