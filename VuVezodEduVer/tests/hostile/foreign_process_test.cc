// Processes that must not share this user's objects, or that must not be
// able to stop them: a process in another PID namespace, another user who
// plants names and holds their locks where the objects once lived, and
// object directories that are not the user's own. Run as root.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "hostile_fixture.h"
#include "path_state.h"
#include "support/elapsed.h"

namespace VuVezodEduVer::testing {
namespace {

// ---- another PID namespace --------------------------------------------------

// The robust mutex records its owner as a thread ID, which means another
// thread in another PID namespace: a process there is refused the mutex.
struct NamespaceCase {
  const char* name;
  bool host_first;  // the process of this namespace makes the objects
};

void PrintTo(const NamespaceCase& c, std::ostream* out) { *out << c.name; }

using PidNamespaceTest = HostileTest<NamespaceCase>;

// The peer is the new namespace's first process. In a sanitizer build its
// leak check at exit is off: LeakSanitizer's tracer, started from a process
// that is its namespace's init, now and then fails with a fatal error of its
// own under load, which says nothing about the peer.
const std::vector<std::string> kInNewPidNamespace = {
    "/usr/bin/unshare", "--pid", "--fork", "--kill-child", "/usr/bin/env",
    "LSAN_OPTIONS=detect_leaks=0"};

TEST_P(PidNamespaceTest, ProcessOfTheOtherNamespaceIsRefusedTheMutex) {
  const bool host_first = GetParam().host_first;
  const std::string capture = dir_ + "/syslog";
  std::unique_ptr<Peer> first =
      host_first ? std::make_unique<Peer>() : std::make_unique<Peer>(kInNewPidNamespace);
  ASSERT_EQ(first->Init(), "1");
  ASSERT_EQ(first->SetVer("the first's"), "1");
  std::unique_ptr<Peer> second = PeerCapturingSyslog(
      capture, host_first ? kInNewPidNamespace : std::vector<std::string>{});
  EXPECT_EQ(second->Init(), "0");
  EXPECT_EQ(second->SetVer("the second's"), "0");
  EXPECT_EQ(second->Quit(), 0);
  EXPECT_EQ(FileText(capture), "<" + std::to_string(kUserDebug) + ">" + kMutexRefused);
  EXPECT_EQ(first->Command(VVE_WIDE("GetVer")),
            std::make_pair(1u, WideText(VVE_WIDE("the first's"))));
  EXPECT_EQ(first->Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Root, PidNamespaceTest,
                         ::testing::Values(NamespaceCase{"HostFirst", true},
                                           NamespaceCase{"NamespacedFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- another user -----------------------------------------------------------

// A process of nobody that creates the objects' names where a shared
// directory would hold them, world-writable, and keeps every guard byte
// locked until it is stopped.
class Squatter {
 public:
  explicit Squatter(const std::vector<std::string>& paths) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(stop_[1]);
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
      umask(0);
      for (const std::string& path : paths) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1;
        if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0) _exit(1);
      }
      if (write(ready[1], "r", 1) != 1) _exit(1);
      char c;
      while (read(stop_[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(stop_[0]);
    char c;
    squatting_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~Squatter() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    close(stop_[1]);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool squatting() const { return squatting_; }

 private:
  pid_t pid_ = -1;
  int stop_[2] = {-1, -1};
  bool squatting_ = false;
};

class SquattedNamesTest : public HostileTest<int> {
 protected:
  void TearDown() override {
    for (const std::string& path : SharedPaths()) RemovePath(path);
    HostileTest<int>::TearDown();
  }
  // The names in /dev/shm that any user can create.
  static std::vector<std::string> SharedPaths() {
    return {"/dev/shm/" + MappingObject().file_name, "/dev/shm/" + MutexObject().file_name};
  }
};

TEST_F(SquattedNamesTest, NamesAndGuardsOfAnotherUserDelayNothing) {
  Squatter squatter(SharedPaths());
  ASSERT_TRUE(squatter.squatting());
  Peer victim;
  // A wait that never ends is cut short after 5 s, to measure it: what
  // returns before that waited for none of the squatter's locks.
  CutShort cut_short(std::chrono::seconds(5), [&squatter] { squatter.Stop(); });
  const Clock::time_point started = Clock::now();
  const std::string result = victim.Init();
  const long init_ms = MillisecondsSince(started);
  const bool waited = cut_short.Happened();
  cut_short.Join();
  std::printf("InitShareMem beside another user's names: %s after %ld ms\n", result.c_str(),
              init_ms);
  EXPECT_EQ(result, "1");
  EXPECT_FALSE(waited) << "InitShareMem waited for another user's locks";
  EXPECT_EQ(victim.Quit(), 0);
}

// ---- the object directory: /run/user/UID, or the one in /dev/shm ----------

constexpr uid_t kUser = 65533;  // a user of no process on the machine

std::string RuntimeDirectory() { return "/run/user/" + std::to_string(kUser); }
std::string SharedDirectory() { return "/dev/shm/VuVezodEduVer-" + std::to_string(kUser); }

// A directory that root makes before the user's InitShareMem.
struct DirectoryCase {
  const char* name;
  bool runtime;  // /run/user/UID; else the /dev/shm directory
  mode_t mode;
  uid_t owner;
  bool as_link;  // the /dev/shm name is a link to the directory made
  int result;    // InitShareMem's result in the user's process
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.name; }

bool MakeDirectory(const std::string& path, mode_t mode, uid_t owner) {
  return mkdir(path.c_str(), mode) == 0 && chown(path.c_str(), owner, owner) == 0 &&
         chmod(path.c_str(), mode) == 0;
}

class ObjectDirectoryTest : public HostileTest<DirectoryCase> {
 protected:
  void TearDown() override {
    for (const std::string& path : {SharedDirectory(), RuntimeDirectory(), dir_ + "/target"}) {
      if (rmdir(path.c_str()) != 0) RemovePath(path);
    }
    HostileTest<DirectoryCase>::TearDown();
  }
};

TEST_P(ObjectDirectoryTest, IsUsedOnlyWhenItIsTheUsersOwnAndRefusedAtOnceOtherwise) {
  const DirectoryCase& c = GetParam();
  mkdir("/run/user", 0755);
  if (c.as_link) {
    ASSERT_TRUE(MakeDirectory(dir_ + "/target", c.mode, c.owner));
    ASSERT_TRUE(PlantLink(SharedDirectory(), dir_ + "/target"));
  } else {
    ASSERT_TRUE(MakeDirectory(c.runtime ? RuntimeDirectory() : SharedDirectory(), c.mode, c.owner));
  }
  const PathState shared_before = StateOf(SharedDirectory());
  const Clock::time_point started = Clock::now();
  const int result = InitShareMemAs(kUser);
  const long init_ms = MillisecondsSince(started);
  std::printf("%s: InitShareMem %d after %ld ms\n", c.name, result, init_ms);
  EXPECT_EQ(result, c.result);
  EXPECT_LT(init_ms, 1000) << "a refusal waits for nothing";
  if (!c.runtime) {
    EXPECT_EQ(StateOf(SharedDirectory()), shared_before);
  } else if (c.mode == 0700) {
    EXPECT_FALSE(StateOf(SharedDirectory()).exists) << "the runtime directory is used";
  } else {
    const PathState made = StateOf(SharedDirectory());
    EXPECT_TRUE(made.exists && S_ISDIR(made.mode) && made.owner == kUser &&
                (made.mode & 0777) == 0700)
        << "the /dev/shm directory is made, the user's own, 0700";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Made, ObjectDirectoryTest,
    ::testing::Values(DirectoryCase{"SharedByAnotherUser", false, 0777, kNobody, false, 0},
                      DirectoryCase{"SharedOpenToOthers", false, 0755, kUser, false, 0},
                      DirectoryCase{"SharedAsLink", false, 0700, kUser, true, 0},
                      DirectoryCase{"RuntimeTrusted", true, 0700, kUser, false, 1},
                      // Not used: the /dev/shm directory is made instead.
                      DirectoryCase{"RuntimeOpenToOthers", true, 0755, kUser, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace VuVezodEduVer::testing
