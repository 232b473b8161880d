// What the tests of this implementation observe and steer of it: the steps
// of attaching and leaving (posix_object_steps.h), and the root under which
// the default object directory is looked for. Only the build for those tests
// (vve_platform_observed, with VVE_OBJECT_SEAMS) has them, defined by the
// tests' support code (tests/support/linux/object_seams.cc); in the product
// they are empty and compile to nothing. Included by this implementation's
// own sources alone.
#ifndef VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_SEAMS_H_
#define VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_SEAMS_H_

#include "platform/linux/posix_object_steps.h"

namespace VuVezodEduVer::platform {

#if defined(VVE_OBJECT_SEAMS)
// Called with the object's POSIX name after each step.
void ReportObjectStep(const char* name, ObjectStep step);
// Put before "/dev/shm/..." in the default object directory's path.
const char* DefaultDirectoryRoot();
#else
inline void ReportObjectStep(const char*, ObjectStep) {}
inline const char* DefaultDirectoryRoot() { return ""; }
#endif

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_SEAMS_H_
