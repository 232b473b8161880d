// Part of vve_platform_observed, built with VVE_OBJECT_SEAMS: the hooks that
// the Linux implementation calls there (platform/linux/posix_object_seams.h).
#include "support/linux/object_seams.h"

#include "platform/linux/posix_object_seams.h"

namespace VuVezodEduVer {

testing::ObjectStepObserver testing::g_object_step_observer = nullptr;
const char* testing::g_object_directory_root = "";

void platform::ReportObjectStep(const char* name, ObjectStep step) {
  if (testing::g_object_step_observer != nullptr) testing::g_object_step_observer(name, step);
}

const char* platform::DefaultDirectoryRoot() { return testing::g_object_directory_root; }

}  // namespace VuVezodEduVer
