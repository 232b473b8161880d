// Where this user's named objects live on POSIX: a directory that only the
// user (and root) can create, enter or change, so that no other user can
// plant, squat, read or lock an object there. The first that applies:
//   1. /run/user/UID, when it is a directory (not a link) of the user with
//      no group or other permission bits (the login manager makes it);
//   2. for root only, /run/user/0, made here (/run/user 0755 first if
//      missing, then /run/user/0 0700);
//   3. /dev/shm/VuVezodEduVer-UID, made here 0700; when it exists already it
//      must be a directory of the user with no group or other bits.
// Anything else is refused at once, without waiting for anyone.
#ifndef VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_DIRECTORY_H_
#define VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_DIRECTORY_H_

#include "platform/failure.h"

namespace VuVezodEduVer::platform {

struct ObjectDirectory {
  int fd = -1;            // open on the directory (O_PATH is not enough for
                          // openat with O_CREAT); -1 on failure
  char path[64] = {};     // where it is, also on failure
  Failure failure;        // set when fd is -1
};

// Finds or makes the directory and opens it, close-on-exec. Allocates
// nothing.
ObjectDirectory OpenObjectDirectory();

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_DIRECTORY_H_
