// The only writers of values into the shared segment. Each is one short
// critical section under the segment lock; none allocates.
#ifndef VUVEZODEDUVER_PUBLISH_SETTERS_H_
#define VUVEZODEDUVER_PUBLISH_SETTERS_H_

#include <string_view>

#include "segment/instance.h"

namespace VuVezodEduVer {

// Texts are bytes with a length: the limits count every byte, while the
// text stored and compared ends at the first zero byte.
int SetVer(Instance& access, std::string_view text);
int SetUserState(Instance& access, std::string_view text);
int SetOpenChargeSong(Instance& access, int on);
int SetConfig(Instance& access, std::string_view section, std::string_view key,
              std::string_view value);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_PUBLISH_SETTERS_H_
