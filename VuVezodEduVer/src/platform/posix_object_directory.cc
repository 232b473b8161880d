#include "platform/posix_object_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VuVezodEduVer::platform {

const char* g_object_directory_root = "";

namespace {

constexpr mode_t kGroupOrOther = S_IRWXG | S_IRWXO;

constexpr char kFromVariable[] = "named by VUVEZODEDUVER_OBJECT_DIR";
constexpr char kFromLogin[] = "the login's runtime directory";
constexpr char kFromRootRuntime[] = "root's runtime directory";
constexpr char kFromShm[] = "the user's directory in /dev/shm";

// Opens `path` as a directory without following a link at its end.
int OpenDirectory(const char* path) {
  return open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

// Why the directory of status `st` cannot be trusted, or nullptr.
const char* Distrust(const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return "is not a directory";
  if (st.st_uid != geteuid()) return "belongs to another user";
  if ((st.st_mode & kGroupOrOther) != 0) return "is open to group or others";
  return nullptr;
}

ObjectDirectory Refused(ObjectDirectory directory, int fd, int code, const char* why,
                        const struct stat* st) {
  if (fd >= 0) close(fd);
  directory.fd = -1;
  if (st != nullptr) {
    directory.failure = MakeFailure(static_cast<ErrorCode>(code),
                                    "object directory %s (%s) %s (owner uid %u, mode %04o)",
                                    directory.path, directory.reason, why,
                                    static_cast<unsigned>(st->st_uid),
                                    static_cast<unsigned>(st->st_mode & 07777));
  } else {
    directory.failure = MakeFailure(static_cast<ErrorCode>(code), "object directory %s (%s) %s",
                                    directory.path, directory.reason, why);
  }
  return directory;
}

// Opens `directory.path`, making it 0700 first when `make` and it is
// missing; the parent of a made directory must exist.
ObjectDirectory OpenOrMake(ObjectDirectory directory, bool make) {
  bool made = false;
  if (make && mkdir(directory.path, S_IRWXU) == 0) made = true;
  const int fd = OpenDirectory(directory.path);
  if (fd < 0) {
    const int error = errno;
    // O_NOFOLLOW with O_DIRECTORY fails on a link with ENOTDIR, not ELOOP.
    struct stat link;
    const bool is_link = lstat(directory.path, &link) == 0 && S_ISLNK(link.st_mode);
    return Refused(directory, -1, is_link ? ELOOP : error,
                   is_link ? "is a symbolic link" : "cannot be opened", nullptr);
  }
  // A directory made here may have lost owner bits to the umask.
  if (made) fchmod(fd, S_IRWXU);
  struct stat st;
  if (fstat(fd, &st) != 0) return Refused(directory, fd, errno, "cannot be examined", nullptr);
  if (const char* why = Distrust(st)) return Refused(directory, fd, EACCES, why, &st);
  directory.fd = fd;
  return directory;
}

// The directory named by the variable: absolute, so that every process
// that inherits it means the same one whatever its working directory.
ObjectDirectory FromVariable(const char* value) {
  ObjectDirectory directory;
  directory.reason = kFromVariable;
  const std::size_t length = std::strlen(value);
  if (length >= sizeof directory.path) {
    std::snprintf(directory.path, sizeof directory.path, "%.60s...", value);
    return Refused(directory, -1, ENAMETOOLONG, "is too long", nullptr);
  }
  std::memcpy(directory.path, value, length + 1);
  if (value[0] != '/') return Refused(directory, -1, EINVAL, "is not an absolute path", nullptr);
  return OpenOrMake(directory, true);
}

}  // namespace

ObjectDirectory OpenObjectDirectory() {
  if (const char* value = secure_getenv(kObjectDirVariable); value != nullptr && *value != '\0') {
    return FromVariable(value);
  }
  const char* root = g_object_directory_root;
  const unsigned uid = static_cast<unsigned>(geteuid());
  ObjectDirectory directory;
  directory.reason = uid == 0 ? kFromRootRuntime : kFromLogin;
  std::snprintf(directory.path, sizeof directory.path, "%s/run/user/%u", root, uid);
  if (const int fd = OpenDirectory(directory.path); fd >= 0) {
    struct stat st;
    if (fstat(fd, &st) == 0 && Distrust(st) == nullptr) {
      directory.fd = fd;
      return directory;
    }
    close(fd);
    if (uid == 0) return OpenOrMake(directory, false);  // refused with the reason
  }
  if (uid == 0) {
    char run_user[sizeof directory.path];
    std::snprintf(run_user, sizeof run_user, "%s/run/user", root);
    mkdir(run_user, S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
    return OpenOrMake(directory, true);
  }
  directory.reason = kFromShm;
  std::snprintf(directory.path, sizeof directory.path, "%s/dev/shm/VuVezodEduVer-%u", root, uid);
  return OpenOrMake(directory, true);
}

}  // namespace VuVezodEduVer::platform
