// Processes that must not share this user's objects, or that must not be
// able to stop them: a process in another PID namespace, another user who
// plants names and holds their locks where the objects once lived. Run as
// root.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "hostile_fixture.h"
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

// ---- a process without /proc ----------------------------------------------

// A process that cannot read /proc/self/ns/pid cannot tell its PID
// namespace: it is refused the mutex with that cause and the remedy, beside
// a holder that can, and two such processes (here in two namespaces) are
// never taken to share one.
struct NoProcCase {
  const char* name;
  bool holder_has_proc;  // the first process, which makes the objects
  bool newcomer_in_new_namespace;
};

void PrintTo(const NoProcCase& c, std::ostream* out) { *out << c.name; }

using NoProcTest = HostileTest<NoProcCase>;

TEST_P(NoProcTest, ProcessWithoutProcIsRefusedTheMutexNamingWhy) {
  const NoProcCase& c = GetParam();
  const std::string refused = "DeVavoDidid fail: mutex \"DeVavoDidid-201703031800\": "
                              "this process cannot read /proc/self/ns/pid: mount /proc";
  // A sanitizer's leak check reads /proc at exit: off where /proc is hidden.
  const std::vector<std::string> kWithoutLeakCheck = {"/usr/bin/env",
                                                      "LSAN_OPTIONS=detect_leaks=0"};
  Peer first(c.holder_has_proc ? std::vector<std::string>{} : kWithoutLeakCheck);
  if (c.holder_has_proc) {
    ASSERT_EQ(first.Init(), "1");
    ASSERT_EQ(first.SetVer("the first's"), "1");
  } else {
    ASSERT_EQ(first.Ask("hide-proc"), "ok");
    EXPECT_EQ(first.Init(), "0");
    EXPECT_EQ(first.Failure(), refused);
  }
  Peer newcomer(c.newcomer_in_new_namespace ? kInNewPidNamespace : kWithoutLeakCheck);
  ASSERT_EQ(newcomer.Ask("hide-proc"), "ok");
  EXPECT_EQ(newcomer.Init(), "0");
  EXPECT_EQ(newcomer.Failure(), refused);
  EXPECT_EQ(newcomer.SetVer("the newcomer's"), "0");
  EXPECT_EQ(newcomer.Quit(), 0);
  if (c.holder_has_proc) {
    EXPECT_EQ(first.Command(VVE_WIDE("GetVer")),
              std::make_pair(1u, WideText(VVE_WIDE("the first's"))));
  }
  EXPECT_EQ(first.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Root, NoProcTest,
    ::testing::Values(NoProcCase{"BesideAHolderWithProc", true, false},
                      NoProcCase{"TwoWithoutProcInTwoNamespaces", false, true}),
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
  void SetUp() override {
    HostileTest<int>::SetUp();
    if (IsSkipped()) return;
    shared_ = MakeDirectoryOthersCanReach("shared");
    ASSERT_EQ(chmod(shared_.c_str(), 01777), 0);
  }
  void TearDown() override {
    RemoveTree(shared_);
    HostileTest<int>::TearDown();
  }
  // The names in a directory that any user can write to, as /dev/shm.
  std::vector<std::string> SharedPaths() const {
    return {shared_ + "/" + MappingObject().file_name, shared_ + "/" + MutexObject().file_name};
  }

  std::string shared_;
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

}  // namespace
}  // namespace VuVezodEduVer::testing
