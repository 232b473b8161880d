// A full file system under the object directory (a tmpfs that another user
// filled, as anyone can fill /dev/shm): InitShareMem and vvctl fail with
// ENOSPC and say so, and nothing dies of SIGBUS at the first touch of a page
// that could not be had. Run as root, which can mount the small tmpfs.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hostile_fixture.h"

namespace VuVezodEduVer::testing {
namespace {

class FullFileSystemTest : public HostileTest<int> {
 protected:
  void SetUp() override {
    HostileTest<int>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    full_ = dir_ + "/full";
    ASSERT_EQ(mkdir(full_.c_str(), 0700), 0);
    ASSERT_EQ(mount("vve-full", full_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0700"),
              0)
        << std::strerror(errno);
    mounted_ = true;
    objects_ = full_ + "/objects";
    ASSERT_EQ(mkdir(objects_.c_str(), 0700), 0);
    // Every page taken, as by another user's file.
    const int fd = open((full_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::vector<char> page(4096, 'f');
    while (write(fd, page.data(), page.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    close(fd);
    setenv("VUVEZODEDUVER_OBJECT_DIR", objects_.c_str(), 1);
  }
  void TearDown() override {
    if (mounted_) umount2(full_.c_str(), MNT_DETACH);
    HostileTest<int>::TearDown();
  }

  std::string full_;
  std::string objects_;
  bool mounted_ = false;
};

TEST_F(FullFileSystemTest, InitShareMemFailsWithNoSpaceInsteadOfDyingOfSigbus) {
  const std::string capture = dir_ + "/syslog";
  std::unique_ptr<Peer> peer = PeerCapturingSyslog(capture);
  const std::string result = peer->Init();
  const std::string failure = result.empty() ? "" : peer->Failure();
  const int status = peer->Quit();
  std::printf("InitShareMem on a full tmpfs: \"%s\", peer exit status %d\n", result.c_str(),
              status);
  EXPECT_EQ(status, 0) << "the peer died (135: SIGBUS)";
  EXPECT_EQ(result, "0");
  EXPECT_EQ(FileText(capture),
            "<" + std::to_string(kUserDebug) + ">CreateFileMapping fail: 0x0000001c\n");
  EXPECT_NE(failure.find("no room on its file system"), std::string::npos) << failure;
}

TEST_F(FullFileSystemTest, VvctlPublishFailsWithNoSpaceInsteadOfDyingOfSigbus) {
  const std::string out = dir_ + "/vvctl.out";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    execl(VVE_VVCTL, VVE_VVCTL, "publish", "--version", "1.0", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const std::string text = FileText(out);
  std::printf("vvctl publish on a full tmpfs: status %d\n%s", status, text.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "vvctl died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 3) << text;
  EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
  EXPECT_NE(text.find(objects_), std::string::npos) << "the directory is named: " << text;
}

}  // namespace
}  // namespace VuVezodEduVer::testing
