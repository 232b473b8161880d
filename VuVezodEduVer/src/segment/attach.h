// Bringing the shared segment and the named mutex into the process, and
// giving them back.
#ifndef VUVEZODEDUVER_SEGMENT_ATTACH_H_
#define VUVEZODEDUVER_SEGMENT_ATTACH_H_

#include "segment/segment_access.h"

namespace VuVezodEduVer {

// From the empty state: mapping, view, mutex; true when all three are held.
// A failed step leaves what it got held, sends one trace line, keeps it with
// the platform's failure in access.last_failure and returns false. The
// caller holds access.guard exclusively.
bool AttachSegment(SegmentAccess& access);

// Closes the mutex, unmaps the view and closes the mapping, each if held.
// The caller holds access.guard exclusively.
void DetachSegment(SegmentAccess& access);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_ATTACH_H_
