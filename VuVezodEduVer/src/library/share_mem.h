// The life of the library's hold on the shared world: InitShareMem and
// ExitShareMem over an Instance.
#ifndef VUVEZODEDUVER_LIBRARY_SHARE_MEM_H_
#define VUVEZODEDUVER_LIBRARY_SHARE_MEM_H_

#include "library/instance.h"

namespace VuVezodEduVer {

// Empty state: the code page (chosen once), mapping, view, mutex; 1 when
// ready.
// A failed step leaves what it got held and returns 0 with one trace line,
// kept with the platform's failure in instance.last_failure; any state but
// Empty returns 0 at once, until ExitShareMem.
int InitShareMem(Instance& instance);

// Closes the mutex, unmaps the view and closes the mapping, each if held.
void ExitShareMem(Instance& instance);

// In the child of fork, once the platform has made the inherited handles
// void: the instance holds nothing, and the child may call InitShareMem.
void ForgetInForkedChild(Instance& instance);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_SHARE_MEM_H_
