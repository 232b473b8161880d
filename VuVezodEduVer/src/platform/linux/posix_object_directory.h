// Where this user's named objects live on POSIX: one directory per user,
// that only the user (and root) can create, enter or change, so that no
// other user can plant, squat, read or lock an object there, and that
// every process of the user finds in the same place whatever logins come
// and go:
//   - the directory named by VUVEZODEDUVER_OBJECT_DIR (VVE_OBJECT_DIR_VARIABLE),
//     an absolute path, made 0700 when missing (its parent must exist);
//     ignored in set-user-ID and set-group-ID programs (secure_getenv);
//   - otherwise /dev/shm/VuVezodEduVer-UID (UID the effective user ID, root
//     included), made 0700 when missing.
// It must be a directory of the user, not a link (in any spelling: slashes
// and "." components at the end are cut first; a link higher up the path is
// allowed), with no group or other bits; anything else is refused at once,
// naming the cause and the remedy, without waiting for anyone and
// without falling back to another directory (a fallback that each process
// chose for itself would split the user's processes over two segments).
// A login's runtime directory (/run/user/UID) is never used: it appears and
// goes with the user's first and last login.
#ifndef VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_DIRECTORY_H_
#define VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_DIRECTORY_H_

#include "VuVezodEduVer_c.h"
#include "platform/failure.h"
#include "platform/platform.h"

namespace VuVezodEduVer::platform {

struct ObjectDirectory {
  int fd = -1;            // open on the directory (O_PATH is not enough for
                          // openat with O_CREAT); -1 on failure
  char path[VVE_OBJECT_DIRECTORY_MAX] = {};  // where it is, also on failure
  const char* reason = "";  // why this one: a static text
  Failure failure;        // set when fd is -1
};

// Finds or makes the directory and opens it, close-on-exec. Allocates
// nothing.
ObjectDirectory OpenObjectDirectory();

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_DIRECTORY_H_
