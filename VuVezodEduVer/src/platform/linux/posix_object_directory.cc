#include "platform/linux/posix_object_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/posix_object_seams.h"

namespace VuVezodEduVer::platform {

namespace {

constexpr mode_t kGroupOrOther = S_IRWXG | S_IRWXO;

constexpr char kFromVariable[] = "named by VUVEZODEDUVER_OBJECT_DIR";
constexpr char kFromDefault[] = "the user's directory in /dev/shm";

// What the user can do about a directory that is there but cannot be
// trusted.
const char* Remedy(const ObjectDirectory& directory) {
  return directory.reason == kFromVariable
             ? "name a directory of your own, mode 0700"
             : "remove it as root, or name a directory of your own in VUVEZODEDUVER_OBJECT_DIR";
}

// Why the directory could not be made or opened with `error`, and what the
// user can do about it.
struct Cause {
  const char* why;
  const char* remedy;
};

Cause CauseOf(const ObjectDirectory& directory, int error, bool making) {
  const bool named = directory.reason == kFromVariable;
  switch (error) {
    case ENOENT:
      return {"cannot be made: its parent directory does not exist",
              named ? "make its parent first (only the last part is made)"
                    : "this system has no /dev/shm (as in a chroot or a container without it): "
                      "name a directory of your own in VUVEZODEDUVER_OBJECT_DIR"};
    case EACCES:
    case EPERM:
      return {making ? "cannot be made: its parent directory does not let this user make it"
                     : "cannot be opened: this user may not enter it",
              named ? "name a directory in one of your own, or make it yourself, mode 0700"
                    : "name a directory of your own in VUVEZODEDUVER_OBJECT_DIR"};
    case ENOSPC:
    case EDQUOT:
      return {"cannot be made: its file system has no space or no inodes left (df -i)",
              named ? "free some, or name a directory on another file system"
                    : "free some, or name a directory of your own in VUVEZODEDUVER_OBJECT_DIR"};
    case EROFS:
      return {"cannot be made: its file system is read-only",
              named ? "name a directory on a writable file system"
                    : "mount /dev/shm read-write, or name a directory of your own in "
                      "VUVEZODEDUVER_OBJECT_DIR"};
    case EMFILE:
    case ENFILE:
      return {"cannot be opened: no descriptor is free",
              "close some, or raise the limit (ulimit -n)"};
    case ENOTDIR:
      return {"cannot be made: a part of its path is not a directory",
              named ? "name a directory of your own, mode 0700"
                    : "name a directory of your own in VUVEZODEDUVER_OBJECT_DIR"};
    default:
      return {making ? "cannot be made" : "cannot be opened",
              named ? "name a directory of your own, mode 0700"
                    : "name a directory of your own in VUVEZODEDUVER_OBJECT_DIR"};
  }
}

// Opens `path` as a directory without following a link at its end.
int OpenDirectory(const char* path) {
  return open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

// Why the directory of status `st` cannot be trusted, or nullptr.
const char* Distrust(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "is not a directory";
  if (st.st_uid != geteuid()) return "belongs to another user";
  if ((st.st_mode & kGroupOrOther) != 0) return "is open to group or others";
  return nullptr;
}

ObjectDirectory Refused(ObjectDirectory directory, int fd, int code, const char* why,
                        const struct stat* st, const char* remedy) {
  if (fd >= 0) close(fd);
  directory.fd = -1;
  char owner[48] = "";
  if (st != nullptr) {
    std::snprintf(owner, sizeof owner, " (owner uid %u, mode %04o)",
                  static_cast<unsigned>(st->st_uid), static_cast<unsigned>(st->st_mode & 07777));
  }
  directory.failure =
      MakeFailure(static_cast<ErrorCode>(code), "object directory %s (%s) %s%s: %s",
                  directory.path, directory.reason, why, owner, remedy);
  return directory;
}

ObjectDirectory Refused(ObjectDirectory directory, int code, const Cause& cause) {
  return Refused(directory, -1, code, cause.why, nullptr, cause.remedy);
}

ObjectDirectory Distrusted(ObjectDirectory directory, int fd, const char* why,
                           const struct stat& st) {
  const int code = S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? EACCES : ENOTDIR;
  return Refused(directory, fd, code, why, S_ISLNK(st.st_mode) ? nullptr : &st,
                 Remedy(directory));
}

// Opens `directory.path`, making it 0700 first when `make` and it is
// missing; the parent of a made directory must exist.
ObjectDirectory OpenOrMake(ObjectDirectory directory, bool make) {
  bool made = false;
  int make_error = EEXIST;
  if (make) {
    made = mkdir(directory.path, S_IRWXU) == 0;
    if (!made) make_error = errno;
  }
  const int fd = OpenDirectory(directory.path);
  if (fd < 0) {
    const int error = errno;
    // What is there says more than the open: a link (O_NOFOLLOW with
    // O_DIRECTORY fails on one with ENOTDIR, not ELOOP), a file, or a
    // directory of another user that this one may not enter.
    struct stat st;
    if (lstat(directory.path, &st) == 0) {
      if (const char* why = Distrust(st)) return Distrusted(directory, -1, why, st);
    }
    if (make_error != EEXIST) {
      return Refused(directory, make_error, CauseOf(directory, make_error, true));
    }
    return Refused(directory, error, CauseOf(directory, error, false));
  }
  // A directory made here may have lost owner bits to the umask.
  if (made) fchmod(fd, S_IRWXU);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    return Refused(directory, fd, errno, "cannot be examined", nullptr, Remedy(directory));
  }
  if (const char* why = Distrust(st)) return Distrusted(directory, fd, why, st);
  directory.fd = fd;
  return directory;
}

// Cuts what names the directory itself without being its last component:
// slashes at the end, and "." components there ("dir/", "dir/.",
// "dir//./"), which would have the open and lstat follow a link that the
// last component is.
void CutTrailingSelf(char* path) {
  std::size_t length = std::strlen(path);
  while (length > 1 && (path[length - 1] == '/' ||
                        (path[length - 1] == '.' && path[length - 2] == '/'))) {
    --length;
  }
  path[length] = '\0';
}

// The directory named by the variable: absolute, so that every process
// that inherits it means the same one whatever its working directory.
ObjectDirectory FromVariable(const char* value) {
  ObjectDirectory directory;
  directory.reason = kFromVariable;
  const std::size_t length = std::strlen(value);
  if (length >= sizeof directory.path) {
    std::snprintf(directory.path, sizeof directory.path, "%.60s...", value);
    return Refused(directory, -1, ENAMETOOLONG, "is too long", nullptr, Remedy(directory));
  }
  std::memcpy(directory.path, value, length + 1);
  if (value[0] != '/') {
    return Refused(directory, -1, EINVAL, "is not an absolute path", nullptr, Remedy(directory));
  }
  CutTrailingSelf(directory.path);
  return OpenOrMake(directory, true);
}

}  // namespace

ObjectDirectory OpenObjectDirectory() {
  if (const char* value = secure_getenv(VVE_OBJECT_DIR_VARIABLE);
      value != nullptr && *value != '\0') {
    return FromVariable(value);
  }
  ObjectDirectory directory;
  directory.reason = kFromDefault;
  std::snprintf(directory.path, sizeof directory.path, "%s/dev/shm/VuVezodEduVer-%u",
                DefaultDirectoryRoot(), static_cast<unsigned>(geteuid()));
  return OpenOrMake(directory, true);
}

}  // namespace VuVezodEduVer::platform
