#include "platform/posix_object_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace VuVezodEduVer::platform {

namespace {

constexpr mode_t kGroupOrOther = S_IRWXG | S_IRWXO;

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
                                    "object directory %s %s (owner uid %u, mode %04o)",
                                    directory.path, why, static_cast<unsigned>(st->st_uid),
                                    static_cast<unsigned>(st->st_mode & 07777));
  } else {
    directory.failure =
        MakeFailure(static_cast<ErrorCode>(code), "object directory %s %s", directory.path, why);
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
    return Refused(directory, -1, error, error == ELOOP ? "is a symbolic link" : "cannot be opened",
                   nullptr);
  }
  // A directory made here may have lost owner bits to the umask.
  if (made) fchmod(fd, S_IRWXU);
  struct stat st;
  if (fstat(fd, &st) != 0) return Refused(directory, fd, errno, "cannot be examined", nullptr);
  if (const char* why = Distrust(st)) return Refused(directory, fd, EACCES, why, &st);
  directory.fd = fd;
  return directory;
}

}  // namespace

ObjectDirectory OpenObjectDirectory() {
  const uid_t uid = geteuid();
  ObjectDirectory directory;
  std::snprintf(directory.path, sizeof directory.path, "/run/user/%u",
                static_cast<unsigned>(uid));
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
    mkdir("/run/user", S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
    return OpenOrMake(directory, true);
  }
  std::snprintf(directory.path, sizeof directory.path, "/dev/shm/VuVezodEduVer-%u",
                static_cast<unsigned>(uid));
  return OpenOrMake(directory, true);
}

}  // namespace VuVezodEduVer::platform
