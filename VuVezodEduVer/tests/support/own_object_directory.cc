/*
 * Points an environment variable at a fresh scratch directory while a test runs, then deletes the
 * tree. The listener's start hook creates and exports the path; its end hook unsets the variable
 * before removal. RemoveTree opens the root and RemoveBelow empties it through descriptors.
 */
#include "support/own_object_directory.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace VuVezodEduVer::testing {

#if defined(_WIN32)

void InstallOwnObjectDirectories() {}

#else

namespace {

constexpr char kVariable[] = "VUVEZODEDUVER_OBJECT_DIR";

// Takes ownership of dir_fd: closedir releases it, or close when fdopendir fails.
void RemoveBelow(int dir_fd) {
  DIR* dir = fdopendir(dir_fd);
  if (dir == nullptr) {
    close(dir_fd);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // Succeeds for files and symbolic links; a directory fails here and is opened, emptied and
    // removed with AT_REMOVEDIR.
    if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) continue;
    const int sub = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (sub >= 0) RemoveBelow(sub);
    unlinkat(dirfd(dir), entry->d_name, AT_REMOVEDIR);
  }
  closedir(dir);
}

class OwnObjectDirectory : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    directory_ = MakeScratchDirectory("objects");
    setenv(kVariable, directory_.c_str(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    unsetenv(kVariable);
    RemoveTree(directory_);
    directory_.clear();
  }

 private:
  std::string directory_;
};

}  // namespace

std::string MakeScratchDirectory(const char* label) {
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vve-" +
                     label + ".XXXXXX";
  // mkdtemp overwrites the six X characters in place, so path then holds the real name.
  if (mkdtemp(path.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a scratch directory " << path << ": " << std::strerror(errno);
    return {};
  }
  return path;
}

void RemoveTree(const std::string& path) {
  // MakeScratchDirectory returns an empty path on failure.
  if (path.empty()) return;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd >= 0) RemoveBelow(fd);
  rmdir(path.c_str());
}

// GoogleTest's listener list owns the appended object and deletes it.
void InstallOwnObjectDirectories() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new OwnObjectDirectory());
}

#endif

}  // namespace VuVezodEduVer::testing
