#include "platform/linux/posix_object_directory.h"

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
constexpr char kFromDefault[] = "the user's directory in /dev/shm";

// What the user can do about a refused directory; `exists` when it is
// there but cannot be trusted.
const char* Remedy(const ObjectDirectory& directory, bool exists) {
  if (directory.reason == kFromVariable) return "name a directory of your own, mode 0700";
  return exists ? "remove it as root, or name a directory of your own in VUVEZODEDUVER_OBJECT_DIR"
                : "name a directory of your own in VUVEZODEDUVER_OBJECT_DIR";
}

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
  char owner[48] = "";
  if (st != nullptr) {
    std::snprintf(owner, sizeof owner, " (owner uid %u, mode %04o)",
                  static_cast<unsigned>(st->st_uid), static_cast<unsigned>(st->st_mode & 07777));
  }
  directory.failure =
      MakeFailure(static_cast<ErrorCode>(code), "object directory %s (%s) %s%s: %s",
                  directory.path, directory.reason, why, owner,
                  Remedy(directory, st != nullptr || code == ELOOP));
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
  ObjectDirectory directory;
  directory.reason = kFromDefault;
  std::snprintf(directory.path, sizeof directory.path, "%s/dev/shm/VuVezodEduVer-%u",
                g_object_directory_root, static_cast<unsigned>(geteuid()));
  return OpenOrMake(directory, true);
}

}  // namespace VuVezodEduVer::platform
