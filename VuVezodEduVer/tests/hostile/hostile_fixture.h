// What the hostile-object tests share: the expected trace lines, a peer
// whose syslog messages go to a file, a process running as another user,
// and the fixture that runs as root with neither named object around.
#ifndef VUVEZODEDUVER_TESTS_HOSTILE_HOSTILE_FIXTURE_H_
#define VUVEZODEDUVER_TESTS_HOSTILE_HOSTILE_FIXTURE_H_

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VuVezodEduVer.h"
#include "planted_objects.h"
#include "reachable_by_others.h"
#include "support/peer.h"
#include "support/named_objects.h"
#include "support/own_object_directory.h"

namespace VuVezodEduVer::testing {

inline constexpr uid_t kNobody = 65534;

// The trace lines of the refusals: the mapping's names the failing call and
// its errno (EACCES, ELOOP, EINVAL); the mutex's names the object only.
inline const std::string kOpenRefused = "CreateFileMapping fail: 0x0000000d\n";
inline const std::string kLinkRefused = "CreateFileMapping fail: 0x00000028\n";
inline const std::string kViewRefused = "MapViewOfFile fail: 0x00000016\n";
inline const std::string kMutexRefused = "DeVavoDidid fail:\n";
inline constexpr int kUserDebug = 8 | 7;  // LOG_USER | LOG_DEBUG

// Another name of a hard-linked object, in the objects' directory.
inline std::string SecondName() { return ObjectDirectory() + "/vve-hostile-second-name"; }

inline void RemoveNamedObjects() {
  RemovePath(MappingObject().path());
  RemovePath(MutexObject().path());
  RemovePath(SecondName());
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sets environment variables for the children started while it lives.
class ChildEnvironment {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    setenv(name, value.c_str(), 1);
  }
  ~ChildEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->was_set) {
        setenv(it->name, it->value.c_str(), 1);
      } else {
        unsetenv(it->name);
      }
    }
  }

 private:
  struct Saved {
    const char* name;
    bool was_set;
    std::string value;
  };
  std::vector<Saved> saved_;
};

// A vv_peer whose syslog messages go to the file `capture`.
// `launcher` as for Peer.
inline std::unique_ptr<Peer> PeerCapturingSyslog(const std::string& capture,
                                                 std::vector<std::string> launcher = {}) {
  ChildEnvironment environment;
  environment.Set("VVE_SYSLOG_CAPTURE", capture);
  // In a sanitizer build the preload must not stop the peer.
  const char* asan = std::getenv("ASAN_OPTIONS");
  environment.Set("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") +
                                      ":verify_asan_link_order=0");
  if (launcher.empty()) {
    environment.Set("LD_PRELOAD", VVE_SYSLOG_CAPTURE_MODULE);
  } else {
    // Preloaded into the peer only: a module built for a sanitizer cannot
    // load into the launcher.
    launcher.push_back("/usr/bin/env");
    launcher.push_back(std::string("LD_PRELOAD=") + VVE_SYSLOG_CAPTURE_MODULE);
  }
  return std::make_unique<Peer>(std::move(launcher));
}

// InitShareMem's result in a child process that runs as `uid` with the
// objects in `object_dir`, or where the default rule puts them when it is
// empty; 100 when it cannot become that user, 2 when the segment it
// attached to was not new or did not keep what it published.
inline int InitShareMemAs(uid_t uid, const std::string& object_dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (object_dir.empty()) {
      unsetenv("VUVEZODEDUVER_OBJECT_DIR");
    } else {
      setenv("VUVEZODEDUVER_OBJECT_DIR", object_dir.c_str(), 1);
    }
    if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(100);
    int result = InitShareMem();
    if (result == 1) {
      WideText before, after;
      GetDataByCmd(VVE_WIDE("GetVer"), before);
      SetVer("its own");
      GetDataByCmd(VVE_WIDE("GetVer"), after);
      if (!before.empty() || after != WideText(VVE_WIDE("its own"))) result = 2;
    }
    ExitShareMem();
    _exit(result);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs as root only, with neither named object around, in a scratch folder
// that other users can reach, for the processes of theirs that tests run.
template <typename Case>
class HostileTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // a peer that died fails the test, not ends it
    if (geteuid() != 0) {
      GTEST_SKIP() << "needs root: it plants objects of another user and runs a process "
                      "as nobody (uid 65534)";
    }
    RemoveNamedObjects();
    dir_ = MakeDirectoryOthersCanReach("hostile");
    ASSERT_FALSE(dir_.empty());
  }

  // An object directory of nobody's own, for its processes.
  std::string NobodysObjectDirectory() {
    nobodys_objects_ = MakeDirectoryOthersCanReach("nobody");
    EXPECT_EQ(chown(nobodys_objects_.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(chmod(nobodys_objects_.c_str(), 0700), 0);
    return nobodys_objects_;
  }

  void TearDown() override {
    RemoveNamedObjects();
    RemoveTree(nobodys_objects_);
    RemoveTree(dir_);
  }

  std::string dir_;
  std::string nobodys_objects_;
};

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_HOSTILE_HOSTILE_FIXTURE_H_
