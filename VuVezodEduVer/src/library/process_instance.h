// The one instance of the library in a process, over the native platform,
// shared by the C++ exports and the C interface. Built by static
// initialisation when the library loads; it never releases the shared
// objects on unload.
#ifndef VUVEZODEDUVER_LIBRARY_PROCESS_INSTANCE_H_
#define VUVEZODEDUVER_LIBRARY_PROCESS_INSTANCE_H_

#include "library/instance.h"

namespace VuVezodEduVer {

Instance& ProcessInstance();

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_PROCESS_INSTANCE_H_
