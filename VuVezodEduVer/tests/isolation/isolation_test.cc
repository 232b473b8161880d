// A process's hold on the named objects against what else happens in and
// around it: a child made by fork without exec, a stuck guard while other
// threads call, threads still calling while the process exits, and heap
// allocations failing while attaching. Real processes over the real named
// objects.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VuVezodEduVer.h"
#include "support/elapsed.h"
#include "support/peer.h"
#include "support/named_objects.h"
#include "support/child_process.h"

namespace VuVezodEduVer::testing {
namespace {

WideText Version(const std::string& text) { return WideText(text.begin(), text.end()); }

// What every process attaching or leaving takes: a write lock on byte 0 of
// the object. Held, through a description of its own, while this lives.
class GuardLock {
 public:
  explicit GuardLock(const std::string& path)
      : fd_(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    held_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }
  ~GuardLock() { Release(); }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

class IsolationTest : public ::testing::Test {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { ExitShareMem(); }
};

// ---- fork without exec ----------------------------------------------------

enum class ChildDoes { kCallsExitShareMem, kExits, kCallsInitShareMemItself };

struct ForkCase {
  const char* name;
  ChildDoes does;
};

void PrintTo(const ForkCase& c, std::ostream* out) { *out << c.name; }

class ForkTest : public IsolationTest, public ::testing::WithParamInterface<ForkCase> {};

// Runs `body` in a child made by fork without exec; its exit status.
template <typename Body>
int InForkedChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_P(ForkTest, ChildNeverTakesTheParentsSegmentAway) {
  ASSERT_EQ(InitShareMem(), 1);
  ASSERT_EQ(SetVer("the parent's"), 1);
  const int child = InForkedChild([does = GetParam().does] {
    switch (does) {
      case ChildDoes::kCallsExitShareMem:
        ExitShareMem();
        return 0;
      case ChildDoes::kExits:
        std::exit(0);
      case ChildDoes::kCallsInitShareMemItself: {
        if (InitShareMem() != 1) return 1;
        WideText answer;
        if (GetDataByCmd(VVE_WIDE("GetVer"), answer) != 1) return 2;
        if (answer != Version("the parent's")) return 3;
        if (SetVer("the child's") != 1) return 4;
        ExitShareMem();
        return 0;
      }
    }
    return 5;
  });
  EXPECT_EQ(child, 0);
  const std::string expected =
      GetParam().does == ChildDoes::kCallsInitShareMemItself ? "the child's" : "the parent's";

  // A newcomer attaches to the parent's segment, and the parent still
  // writes into the one that others see.
  Peer newcomer;
  ASSERT_EQ(newcomer.Init(), "1");
  EXPECT_EQ(newcomer.Command(VVE_WIDE("GetVer")), std::make_pair(1u, Version(expected)));
  ASSERT_EQ(SetVer("the parent's again"), 1);
  EXPECT_EQ(newcomer.Command(VVE_WIDE("GetVer")),
            std::make_pair(1u, Version("the parent's again")));
  ExitShareMem();
  EXPECT_EQ(newcomer.Quit(), 0);
  bool created = false;
  Peer last;
  EXPECT_TRUE(last.Raw(&created) == std::string(VVE_RECORD_SIZE, '\0')) << "not a new segment";
  EXPECT_TRUE(created) << "no process holds the segment any more";
}

INSTANTIATE_TEST_SUITE_P(
    Child, ForkTest,
    ::testing::Values(ForkCase{"CallsExitShareMem", ChildDoes::kCallsExitShareMem},
                      ForkCase{"Exits", ChildDoes::kExits},
                      ForkCase{"CallsInitShareMemItself", ChildDoes::kCallsInitShareMemItself}),
    [](const auto& info) { return std::string(info.param.name); });

// Children made by fork while another thread attaches and leaves, beside a
// holder in another process: none inherits a view or a descriptor, and
// while they all live a newcomer attaches at once (a view a child kept
// would keep the leaving thread's guard lock, through its open file
// description, and every other process's InitShareMem would fail).
TEST_F(IsolationTest, ChildrenForkedWhileAnotherThreadAttachesHoldNothing) {
  Peer holder;
  ASSERT_EQ(holder.Init(), "1");
  std::unique_ptr<ChildProcess> worker =
      ChildProcess::Start(ExecutableDirectory() + "vve_fork_storm_worker", {"500"});
  ASSERT_NE(worker, nullptr);
  const std::string report = worker->ReadLine();
  int children = 0, mapped = -1, descriptors = -1;
  ASSERT_EQ(std::sscanf(report.c_str(), "children %d mapped %d descriptors %d", &children, &mapped,
                        &descriptors),
            3)
      << report;
  Peer newcomer;
  const Clock::time_point started = Clock::now();
  const std::string result = newcomer.Init();
  const long init_ms = MillisecondsSince(started);
  std::printf("%d children: %d with a view, %d with a descriptor; a newcomer's InitShareMem %s "
              "after %ld ms\n",
              children, mapped, descriptors, result.c_str(), init_ms);
  EXPECT_EQ(children, 500);
  EXPECT_EQ(mapped, 0);
  EXPECT_EQ(descriptors, 0);
  EXPECT_EQ(result, "1") << "a child keeps a guard taken";
  worker->Send("end");
  EXPECT_EQ(worker->Wait(), 0);
  EXPECT_EQ(newcomer.Quit(), 0);
  EXPECT_EQ(holder.Quit(), 0);
}

// A child that outlives its parent holds nothing of what the parent held:
// once the parent is gone, the segment is gone.
TEST_F(IsolationTest, ChildOutlivingItsParentHoldsNothing) {
  int to_child[2];
  ASSERT_EQ(pipe2(to_child, O_CLOEXEC), 0);
  const int parent = InForkedChild([&] {
    if (InitShareMem() != 1 || SetVer("the parent's") != 1) return 1;
    // fork returns in the parent before the child has run the fork handlers
    // that close its copies of the descriptors: until then the child holds
    // what the parent held. It says when it is past them (fork has returned
    // in it), and only then does the parent end.
    int forked[2];
    if (pipe2(forked, O_CLOEXEC) != 0) return 1;
    if (fork() == 0) {  // lives until the test closes its pipe
      close(to_child[1]);
      close(forked[0]);
      const char past = 1;
      if (write(forked[1], &past, 1) != 1) _exit(1);
      close(forked[1]);
      char c;
      while (read(to_child[0], &c, 1) > 0) {
      }
      ExitShareMem();
      _exit(0);
    }
    close(forked[1]);
    char past = 0;
    const bool child_past_its_handlers = read(forked[0], &past, 1) == 1;
    close(forked[0]);
    return child_past_its_handlers ? 0 : 1;  // ends without ExitShareMem, as a killed process would
  });
  close(to_child[0]);
  ASSERT_EQ(parent, 0);
  {
    bool created = false;
    Peer newcomer;
    EXPECT_TRUE(newcomer.Raw(&created) == std::string(VVE_RECORD_SIZE, '\0')) << "not new";
    EXPECT_TRUE(created) << "the child keeps the parent's segment alive";
  }
  close(to_child[1]);
}

// ---- bounded waits --------------------------------------------------------

// Calls made on other threads while ExitShareMem or InitShareMem waits for
// a guard that another process keeps return within the segment lock's
// 500 ms and a margin; the attach or leave itself gives up in bounded time.
enum class Stuck { kExitShareMem, kInitShareMem };

struct StuckCase {
  const char* name;
  Stuck stuck;
};

void PrintTo(const StuckCase& c, std::ostream* out) { *out << c.name; }

class StuckGuardTest : public IsolationTest,
                       public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckGuardTest, CallsOnOtherThreadsReturnWithinTheLockWait) {
  const bool exiting = GetParam().stuck == Stuck::kExitShareMem;
  ASSERT_EQ(InitShareMem(), 1);
  if (!exiting) ExitShareMem();
  // Another process keeps both objects held, and the mutex object's guard
  // (the first object that ExitShareMem leaves and the last that
  // InitShareMem attaches).
  Peer holder;
  ASSERT_EQ(holder.Init(), "1");
  GuardLock guard(MutexObject().path());
  ASSERT_TRUE(guard.held());
  // Ends, after 4 s, a wait that never would. What returns before it did
  // not wait for the guard.
  CutShort releaser(std::chrono::seconds(4), [&guard] { guard.Release(); });

  const Clock::time_point started = Clock::now();
  bool stuck_gave_up = false;
  std::thread stuck([exiting, &releaser, &stuck_gave_up] {
    if (exiting) {
      ExitShareMem();
    } else {
      InitShareMem();
    }
    stuck_gave_up = !releaser.Happened();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const Clock::time_point set_started = Clock::now();
  SetVer("while stuck");
  const long setter_ms = MillisecondsSince(set_started);
  const bool setter_waited = releaser.Happened();
  const Clock::time_point command_started = Clock::now();
  WideText answer;
  GetDataByCmd(VVE_WIDE("GetVer"), answer);
  const long command_ms = MillisecondsSince(command_started);
  const bool command_waited = releaser.Happened();
  stuck.join();
  const long stuck_ms = MillisecondsSince(started);
  releaser.Join();
  std::printf("setter %ld ms, command %ld ms, %s %ld ms\n", setter_ms, command_ms,
              exiting ? "ExitShareMem" : "InitShareMem", stuck_ms);
  EXPECT_FALSE(setter_waited) << "the setter waited for the stuck call";
  EXPECT_FALSE(command_waited) << "the command waited for the stuck call";
  EXPECT_TRUE(stuck_gave_up) << "the stuck call waits for as long as the guard is held";
  EXPECT_EQ(holder.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    While, StuckGuardTest,
    ::testing::Values(StuckCase{"ExitShareMemWaits", Stuck::kExitShareMem},
                      StuckCase{"InitShareMemWaits", Stuck::kInitShareMem}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- exit -----------------------------------------------------------------

// Runs `program` with its standard error into a string; the exit status.
int RunCapturingStderr(const std::string& program, const std::vector<std::string>& args,
                       std::string& error_text) {
  char path[] = "/tmp/vve-stderr-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(fd);
  int status = 0;
  const bool reaped = pid > 0 && waitpid(pid, &status, 0) == pid;
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  error_text = text.str();
  unlink(path);
  if (!reaped) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether some process holds the object at `path`: a shared lock on its
// holder byte.
bool Held(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 1;
  lock.l_len = 1;
  const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return held;
}

// ---- two copies ------------------------------------------------------------

// A second copy of the library, loaded from a copy of its file: its own
// state, and its own records of the threads inside its calls.
class SecondCopy {
 public:
  SecondCopy() {
    char directory[] = "/tmp/vve-copy.XXXXXX";
    if (mkdtemp(directory) == nullptr) return;
    directory_ = directory;
    path_ = directory_ + "/libVuVezodEduVer-copy.so";
    std::ifstream in(VVE_LIBRARY_FILE, std::ios::binary);
    std::ofstream(path_, std::ios::binary) << in.rdbuf();
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    init = reinterpret_cast<int (*)()>(dlsym(handle_, "vve_init_share_mem"));
    exit = reinterpret_cast<void (*)()>(dlsym(handle_, "vve_exit_share_mem"));
    set_ver = reinterpret_cast<int (*)(const char*, std::size_t)>(dlsym(handle_, "vve_set_ver"));
  }
  // The copy stays loaded: its instance lives as long as the process, as
  // the first copy's does.
  ~SecondCopy() {
    if (!path_.empty()) unlink(path_.c_str());
    if (!directory_.empty()) rmdir(directory_.c_str());
  }
  bool loaded() const { return init != nullptr && exit != nullptr && set_ver != nullptr; }

  int (*init)() = nullptr;
  void (*exit)() = nullptr;
  int (*set_ver)(const char*, std::size_t) = nullptr;

 private:
  std::string directory_, path_;
  void* handle_ = nullptr;
};

// A thread that has called into one copy and then waits inside a call of the
// other (for the lock, which another process holds) is waited for by that
// other copy's ExitShareMem: its mark is in that copy's record, not the first
// copy's.
TEST_F(IsolationTest, EachCopyOfTheLibraryWaitsForItsOwnCallsInFlight) {
  SecondCopy second;
  ASSERT_TRUE(second.loaded()) << dlerror();
  ASSERT_EQ(InitShareMem(), 1);
  ASSERT_EQ(second.init(), 1);
  Peer holder;
  std::atomic<bool> asked{false}, call_ended{false};
  std::atomic<pid_t> caller_id{0};
  std::thread caller([&] {
    EXPECT_EQ(SetVer("through the first copy"), 1);
    caller_id = gettid();
    while (!asked.load()) std::this_thread::yield();
    second.set_ver("through the second", 18);  // waits the lock's 500 ms
    call_ended = true;
  });
  while (caller_id.load() == 0) std::this_thread::yield();
  EXPECT_EQ(holder.Ask("lock"), "acquired");
  asked = true;
  // The caller sleeps only in the wait for the lock, inside the call.
  const std::string stat = "/proc/self/task/" + std::to_string(caller_id.load()) + "/stat";
  const Clock::time_point asked_at = Clock::now();
  while (!call_ended.load() && MillisecondsSince(asked_at) < 5000) {
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    const std::size_t state = line.rfind(") ");
    if (state != std::string::npos && line[state + 2] == 'S') break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  second.exit();
  const bool waited = call_ended.load();
  caller.join();
  EXPECT_TRUE(waited) << "the second copy's ExitShareMem did not wait for its call in flight";
  EXPECT_EQ(holder.Ask("unlock"), "ok");
}

TEST_F(IsolationTest, CallsRacingTheProcessExitTouchNothingFreed) {
  constexpr int kRuns = 20;
  for (int run = 0; run < kRuns; ++run) {
    std::string error_text;
    const int status =
        RunCapturingStderr(ExecutableDirectory() + "vve_exit_race_worker", {}, error_text);
    ASSERT_EQ(status, 0) << "run " << run << ":\n" << error_text;
    ASSERT_EQ(error_text, "") << "run " << run;
  }
  // A leak checker's helper task may share an ended worker's descriptors a
  // moment longer; the next test must find nobody holding the segment.
  for (int wait = 0; wait < 500 && Held(MappingObject().path()); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// ---- allocation failure while attaching -----------------------------------

// Only where the worker that fails allocations is built (not under
// ThreadSanitizer, whose runtime defines operator new itself).
#if defined(VVE_ALLOC_FAILURE_WORKER)
TEST_F(IsolationTest, AllocationFailureWhileAttachingReleasesEverything) {
  std::unique_ptr<ChildProcess> worker = ChildProcess::Start(
      ExecutableDirectory() + "vve_alloc_failure_worker", {ObjectDirectory()});
  ASSERT_NE(worker, nullptr);
  int failures = 0;
  for (;;) {
    const std::string line = worker->ReadLine();
    ASSERT_FALSE(line.empty()) << "the worker ended early";
    if (line.rfind("done", 0) == 0) break;
    std::istringstream in(line);
    long n = 0;
    std::string result;
    int after_init = 0, after_exit = 0;
    in >> n >> result >> after_init >> after_exit;
    SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
    EXPECT_NE(result, "threw");
    EXPECT_EQ(after_exit, 0) << "descriptors of the named objects left open";
    ++failures;
  }
  EXPECT_EQ(worker->Wait(), 0);
  EXPECT_GT(failures, 0);
  std::printf("InitShareMem survived %d allocation failures\n", failures);
  Peer next;
  EXPECT_EQ(next.Init(), "1");
}
#endif

}  // namespace
}  // namespace VuVezodEduVer::testing
