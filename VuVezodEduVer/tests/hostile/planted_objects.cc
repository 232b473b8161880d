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

bool PlantMutex(const std::string& path) {
  alignas(8) unsigned char made[platform::kMutexObjectSize] = {};
  if (platform::kMutexContent.initialize(made) != 0) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool planted =
      pwrite(fd, made, platform::kJournalOffset, 0) == static_cast<ssize_t>(platform::kJournalOffset);
  close(fd);
  return planted;
}

bool PlantLink(const std::string& path, const std::string& target) {
  return symlink(target.c_str(), path.c_str()) == 0;
}

bool PlantFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

void RemovePath(const std::string& path) { unlink(path.c_str()); }

namespace {

bool ReadLock(int fd, off_t byte) {
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

HolderLock::HolderLock(const std::string& path, const std::string& mapping)
    : fd_(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {
  if (fd_ < 0) return;
  held_ = ReadLock(fd_, 1);
  if (mapping.empty()) return;
  mapping_fd_ = open(mapping.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  held_ = held_ && mapping_fd_ >= 0 && ftruncate(mapping_fd_, 1704) == 0 &&
          ReadLock(mapping_fd_, 1) && ReadLock(mapping_fd_, 2);
}

HolderLock::~HolderLock() {
  if (fd_ >= 0) close(fd_);
  if (mapping_fd_ >= 0) close(mapping_fd_);
}

}  // namespace VuVezodEduVer::testing
