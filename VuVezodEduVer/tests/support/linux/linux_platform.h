// The Linux implementation's own headers, for the tests of that
// implementation (its objects' layout and directory, its steps, its
// codec's tables): the one place outside src/platform/ that includes a
// header of an OS folder. Every other file names only the interface
// headers of platform/.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_LINUX_LINUX_PLATFORM_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_LINUX_LINUX_PLATFORM_H_

#include "platform/linux/iconv_codec.h"
#include "platform/linux/posix_mutex_object.h"
#include "platform/linux/posix_object_directory.h"
#include "platform/linux/posix_object_steps.h"
#include "support/linux/object_seams.h"

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_LINUX_LINUX_PLATFORM_H_
