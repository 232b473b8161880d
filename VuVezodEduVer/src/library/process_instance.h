// The one instance of the library in a process, over the native platform,
// shared by the C++ exports and the C interface. Built by static
// initialisation when the library loads and not destroyed at the process's
// exit, so that calls racing it meet it whole; it never releases the shared
// objects on unload. In the child of fork it holds nothing.
#ifndef VUVEZODEDUVER_LIBRARY_PROCESS_INSTANCE_H_
#define VUVEZODEDUVER_LIBRARY_PROCESS_INSTANCE_H_

#include "segment/instance.h"

namespace VuVezodEduVer {

namespace process_instance_detail {
extern Instance* const instance;  // made by static initialisation
}  // namespace process_instance_detail

// Inline: every exported call starts here, and a call to another file would
// make each of them save its arguments around it.
inline Instance& ProcessInstance() { return *process_instance_detail::instance; }

// Frees the instance and the threads' call records when the DLL is unloaded
// by FreeLibrary, so that loading and unloading again and again keeps no
// memory and no thread slot; the caller has given the shared objects back
// (vve_exit_share_mem) and no call is in flight. Never at the process's
// exit, where other threads may be inside.
void ReleaseProcessInstance();

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_PROCESS_INSTANCE_H_
