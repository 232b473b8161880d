// Everything the library keeps per loaded copy: the access to the shared
// segment (platform, guard, hold, last failure, code page). The exported
// functions use one process-wide instance; tests make their own on a
// fault-injecting platform.
#ifndef VUVEZODEDUVER_LIBRARY_INSTANCE_H_
#define VUVEZODEDUVER_LIBRARY_INSTANCE_H_

#include "segment/segment_access.h"

namespace VuVezodEduVer {

using Instance = SegmentAccess;

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_INSTANCE_H_
