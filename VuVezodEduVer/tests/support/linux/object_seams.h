// The seams of the Linux implementation that its own tests steer, in the
// build of it that only those tests link (vve_platform_observed; a program
// chooses it with the target property VVE_OBSERVED_PLATFORM): an observer of
// the steps of attaching and leaving, and a root for the default object
// directory. The product has neither.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_LINUX_OBJECT_SEAMS_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_LINUX_OBJECT_SEAMS_H_

#include "platform/linux/posix_object_steps.h"

namespace VuVezodEduVer::testing {

// Called with the object's POSIX name after each step; null: none.
using ObjectStepObserver = void (*)(const char* name, platform::ObjectStep step);
extern ObjectStepObserver g_object_step_observer;

// Where the default rule finds /dev/shm: below this prefix ("" is /).
extern const char* g_object_directory_root;

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_LINUX_OBJECT_SEAMS_H_
