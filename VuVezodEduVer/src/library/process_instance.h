// The one instance of the library in a process, over the native platform,
// shared by the C++ exports and the C interface. Built by static
// initialisation when the library loads and never destroyed, so that calls
// racing the process's exit meet it whole; it never releases the shared
// objects on unload. In the child of fork it holds nothing.
#ifndef VUVEZODEDUVER_LIBRARY_PROCESS_INSTANCE_H_
#define VUVEZODEDUVER_LIBRARY_PROCESS_INSTANCE_H_

#include "library/instance.h"

namespace VuVezodEduVer {

Instance& ProcessInstance();

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_PROCESS_INSTANCE_H_
