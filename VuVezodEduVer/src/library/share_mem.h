// The life of the library's hold on the shared world: InitShareMem and
// ExitShareMem over an Instance.
#ifndef VUVEZODEDUVER_LIBRARY_SHARE_MEM_H_
#define VUVEZODEDUVER_LIBRARY_SHARE_MEM_H_

#include "segment/instance.h"

namespace VuVezodEduVer {

// In an instance that holds nothing: the code page (chosen once), mapping,
// view, mutex; 1 when ready. A failed step leaves what it got held and
// returns 0 with one trace line, kept with the platform's failure in
// instance.last_failure; an instance that holds anything returns 0 at once,
// until ExitShareMem.
int InitShareMem(Instance& instance);

// Closes the mutex, unmaps the view and closes the mapping, each if held,
// ending every hold.
void ExitShareMem(Instance& instance);

// A counted hold: the first, in an instance that holds nothing, is an
// InitShareMem that holds nothing when it fails; later ones, and one in an
// instance that InitShareMem made ready, count and return 1. 0 while a
// failed InitShareMem is held.
int Acquire(Instance& instance);

// Ends one counted hold; after the last, gives everything back unless
// InitShareMem holds it too.
void Release(Instance& instance);

// 1 when the held segment was created by this instance's attaching, 0 when
// it was joined, -1 when not ready.
int SegmentWasNew(Instance& instance);

// VVE_SEGMENT_LINKED when both held objects are still the ones their names
// open, VVE_SEGMENT_REMOVED when either was removed from under this
// instance, VVE_SEGMENT_NOT_INITIALISED when not ready.
int SegmentStatus(Instance& instance);

// In the child of fork, once the platform has made the inherited objects
// void: the instance holds nothing, and the child may call InitShareMem.
void ForgetInForkedChild(Instance& instance);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_SHARE_MEM_H_
