// Bringing the shared segment and the named mutex into the process, and
// giving them back.
#ifndef VUVEZODEDUVER_SEGMENT_ATTACH_H_
#define VUVEZODEDUVER_SEGMENT_ATTACH_H_

#include "segment/segment_access.h"

namespace VuVezodEduVer {

// Into the empty `state`: mapping, view, mutex; true when all three are
// held. A failed step leaves what it got held in `state`, sends one trace
// line, keeps it with the platform's failure in `failure` and returns false.
// It waits for other processes (each object's guard, bounded by the
// platform), so the caller holds no guard of its own.
bool AttachSegment(platform::Platform& platform, LibraryState& state,
                   AttachFailure& failure);

// Giving them back is CloseObjects (segment/segment_objects.h).

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_ATTACH_H_
