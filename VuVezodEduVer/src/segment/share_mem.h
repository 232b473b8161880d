// Bringing the shared segment and the named mutex into the process, and
// giving them back.
#ifndef VUVEZODEDUVER_SEGMENT_SHARE_MEM_H_
#define VUVEZODEDUVER_SEGMENT_SHARE_MEM_H_

#include "library_instance.h"

namespace VuVezodEduVer {

// Empty state: mapping, view, mutex, then the command table; 1 when ready.
// A failed step leaves what it got held and returns 0 with one trace line;
// any state but Empty returns 0 at once, until ExitShareMem.
int InitShareMem(Instance& instance);

// Closes the mutex, unmaps the view and closes the mapping, each if held.
void ExitShareMem(Instance& instance);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_SHARE_MEM_H_
