#include "planted_objects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace VuVezodEduVer::testing {

bool PlantFile(const std::string& path, std::size_t size, mode_t mode, uid_t owner,
               char fill, std::size_t zero_head) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::size_t zeros = std::min(zero_head, size);
  std::string bytes(zeros, '\0');
  bytes.append(size - zeros, fill);
  const bool planted = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(size) &&
                       fchown(fd, owner, static_cast<gid_t>(-1)) == 0 &&
                       fchmod(fd, mode) == 0;
  close(fd);
  return planted;
}

bool PlantMutexHeader(const std::string& path, const platform::MutexHeader& header) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool planted = pwrite(fd, &header, sizeof header, 0) == sizeof header;
  close(fd);
  return planted;
}

bool PlantLink(const std::string& path, const std::string& target) {
  return symlink(target.c_str(), path.c_str()) == 0;
}

bool PlantFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

void RemovePath(const std::string& path) { unlink(path.c_str()); }

HolderLock::HolderLock(const std::string& path)
    : fd_(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {
  if (fd_ < 0) return;
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 1;
  lock.l_len = 1;
  held_ = fcntl(fd_, F_OFD_SETLK, &lock) == 0;
}

HolderLock::~HolderLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace VuVezodEduVer::testing
