// The only writers of values into the shared segment. Each is one short
// critical section under the segment lock; none allocates.
#ifndef VUVEZODEDUVER_PUBLISH_SETTERS_H_
#define VUVEZODEDUVER_PUBLISH_SETTERS_H_

#include <string>

#include "segment/segment_access.h"

namespace VuVezodEduVer {

int SetVer(SegmentAccess& access, const std::string& text);
int SetUserState(SegmentAccess& access, const std::string& text);
int SetOpenChargeSong(SegmentAccess& access, int on);
int SetConfig(SegmentAccess& access, const std::string& section,
              const std::string& key, const std::string& value);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_PUBLISH_SETTERS_H_
