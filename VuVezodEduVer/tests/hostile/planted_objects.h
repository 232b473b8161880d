// Hostile objects planted at a path by root, and a stand-in for a process
// that holds one.
#ifndef VUVEZODEDUVER_TESTS_HOSTILE_PLANTED_OBJECTS_H_
#define VUVEZODEDUVER_TESTS_HOSTILE_PLANTED_OBJECTS_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "support/linux/linux_platform.h"

namespace VuVezodEduVer::testing {

// A regular file of `size` bytes, the first `zero_head` of them zero and
// the rest `fill`, with exactly `mode` and `owner`.
bool PlantFile(const std::string& path, std::size_t size, mode_t mode, uid_t owner,
               char fill, std::size_t zero_head = 0);
// Writes the mutex object's header `header` at the start of the file.
bool PlantMutexHeader(const std::string& path, const platform::MutexHeader& header);
// Writes a header and a mutex as this library makes them at the start of
// the file.
bool PlantMutex(const std::string& path);
bool PlantLink(const std::string& path, const std::string& target);
bool PlantFifo(const std::string& path);

// Removes whatever is at `path`, if anything.
void RemovePath(const std::string& path);

// What every holder of a named object keeps: a shared open-file-description
// lock on the object's byte 1; a holder of the mutex object also keeps one
// on byte 1 and byte 2 of `mapping` (made of 1704 zero bytes when missing).
// Held while this lives.
class HolderLock {
 public:
  explicit HolderLock(const std::string& path, const std::string& mapping = "");
  ~HolderLock();
  HolderLock(const HolderLock&) = delete;
  HolderLock& operator=(const HolderLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  int mapping_fd_ = -1;
  bool held_ = false;
};

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_HOSTILE_PLANTED_OBJECTS_H_
