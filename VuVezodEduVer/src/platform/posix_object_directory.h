// Where this user's named objects live on POSIX: a directory that only the
// user (and root) can create, enter or change, so that no other user can
// plant, squat, read or lock an object there. The first that applies:
//   0. the directory named by VUVEZODEDUVER_OBJECT_DIR (kObjectDirVariable),
//      an absolute path, made 0700 when missing (its parent must exist);
//      ignored in set-user-ID and set-group-ID programs (secure_getenv);
//   1. /run/user/UID, when it is a directory (not a link) of the user with
//      no group or other permission bits (the login manager makes it);
//   2. for root only, /run/user/0, made here (/run/user 0755 first if
//      missing, then /run/user/0 0700);
//   3. /dev/shm/VuVezodEduVer-UID, made here 0700.
// Whichever is chosen must be a directory of the user, not a link, with no
// group or other bits; anything else is refused at once, without waiting
// for anyone and without falling back to another directory.
#ifndef VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_DIRECTORY_H_
#define VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_DIRECTORY_H_

#include "platform/failure.h"

namespace VuVezodEduVer::platform {

inline constexpr char kObjectDirVariable[] = "VUVEZODEDUVER_OBJECT_DIR";

struct ObjectDirectory {
  int fd = -1;            // open on the directory (O_PATH is not enough for
                          // openat with O_CREAT); -1 on failure
  char path[256] = {};    // where it is, also on failure
  const char* reason = "";  // why this one: a static text
  Failure failure;        // set when fd is -1
};

// Finds or makes the directory and opens it, close-on-exec. Allocates
// nothing.
ObjectDirectory OpenObjectDirectory();

// Where the default rule finds /dev/shm and /run/user: below this prefix,
// so that tests can give it roots of their own. Empty in the product.
extern const char* g_object_directory_root;

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_DIRECTORY_H_
