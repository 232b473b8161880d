// The default object directory, under a root of the test's own in place of
// / (vv_rooted_peer): which directory a user's processes choose whatever a
// login does, and which they refuse at once. Run as root, for a user of no
// process on the machine.
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "hostile_fixture.h"
#include "path_state.h"
#include "support/elapsed.h"

namespace VuVezodEduVer::testing {
namespace {

constexpr uid_t kUser = 65533;  // a user of no process on the machine

bool MakeDirectory(const std::string& path, mode_t mode, uid_t owner) {
  return mkdir(path.c_str(), mode) == 0 && chown(path.c_str(), owner, owner) == 0 &&
         chmod(path.c_str(), mode) == 0;
}

// Roots of the test's own: ROOT/dev/shm (1777), and ROOT/run/user (0755)
// where a login would make the user's runtime directory.
template <typename Case>
class DefaultDirectoryTest : public HostileTest<Case> {
 protected:
  void SetUp() override {
    HostileTest<Case>::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    root_ = this->dir_ + "/root";
    ASSERT_EQ(chmod(this->dir_.c_str(), 0755), 0);
    for (const auto& [path, mode] : std::vector<std::pair<std::string, mode_t>>{
             {root_, 0755}, {root_ + "/dev", 0755}, {root_ + "/dev/shm", 01777},
             {root_ + "/run", 0755}, {root_ + "/run/user", 0755}}) {
      ASSERT_TRUE(MakeDirectory(path, mode, 0)) << path;
    }
    // The user's peer, its libraries and a TMPDIR of its own, where the
    // user can reach them.
    const std::string programs = this->dir_ + "/programs";
    ASSERT_TRUE(MakeDirectory(programs, 0755, 0));
    peer_ = CopyForOtherUsers(HelperProgram("vv_rooted_peer"), programs);
    ASSERT_EQ(peer_.size(), 2u);
    ASSERT_TRUE(MakeDirectory(UsersTemporaryDirectory(), 0700, kUser));
  }

  std::string RuntimeDirectory() const { return root_ + "/run/user/" + std::to_string(kUser); }
  std::string SharedDirectory() const {
    return root_ + "/dev/shm/VuVezodEduVer-" + std::to_string(kUser);
  }

  // What starts a process of kUser over these roots, with `variable` as
  // VUVEZODEDUVER_OBJECT_DIR (unset when empty).
  std::vector<std::string> AsUser(const std::string& variable = "") const {
    const std::string id = std::to_string(kUser);
    std::vector<std::string> launcher = {"/usr/bin/env", "-u", "VUVEZODEDUVER_OBJECT_DIR",
                                         "VVE_TEST_OBJECT_ROOT=" + root_,
                                         "TMPDIR=" + UsersTemporaryDirectory(), peer_.front()};
    if (!variable.empty()) launcher.push_back("VUVEZODEDUVER_OBJECT_DIR=" + variable);
    for (const std::string& word : {std::string("/usr/bin/setpriv"), "--reuid=" + id,
                                    "--regid=" + id, std::string("--clear-groups")}) {
      launcher.push_back(word);
    }
    return launcher;
  }

  // A peer of kUser over these roots, without VUVEZODEDUVER_OBJECT_DIR.
  std::unique_ptr<Peer> UsersPeer() const {
    return std::make_unique<Peer>(Peer::Program{peer_.back()}, AsUser());
  }

  std::string UsersTemporaryDirectory() const { return this->dir_ + "/tmp-" + std::to_string(kUser); }

  std::string root_;
  std::vector<std::string> peer_;  // LD_LIBRARY_PATH=..., the copy of vv_rooted_peer
};

// A directory that root makes before the user's InitShareMem.
struct DirectoryCase {
  const char* name;
  bool runtime;  // ROOT/run/user/UID (a login's); else the /dev/shm directory
  mode_t mode;   // 0: none is made
  uid_t owner;
  bool as_link;  // the /dev/shm name is a link to the directory made
  int result;    // InitShareMem's result in the user's process
  const char* why;  // in its failure text
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.name; }

using ObjectDirectoryTest = DefaultDirectoryTest<DirectoryCase>;

TEST_P(ObjectDirectoryTest, IsTheUsersOwnInDevShmOrRefusedAtOnceWithTheRemedy) {
  const DirectoryCase& c = GetParam();
  if (c.as_link) {
    ASSERT_TRUE(MakeDirectory(dir_ + "/target", c.mode, c.owner));
    ASSERT_TRUE(PlantLink(SharedDirectory(), dir_ + "/target"));
  } else if (c.mode != 0) {
    ASSERT_TRUE(MakeDirectory(c.runtime ? RuntimeDirectory() : SharedDirectory(), c.mode, c.owner));
  }
  const PathState shared_before = StateOf(SharedDirectory());
  std::unique_ptr<Peer> peer = UsersPeer();
  const Clock::time_point started = Clock::now();
  const std::string result = peer->Init();
  const long init_ms = MillisecondsSince(started);
  std::printf("%s: InitShareMem %s after %ld ms\n", c.name, result.c_str(), init_ms);
  EXPECT_EQ(result, std::to_string(c.result));
  EXPECT_LT(init_ms, 1000) << "a refusal waits for nothing";
  if (c.result == 1) {
    EXPECT_EQ(peer->Command(VVE_WIDE("GetVer")), std::make_pair(1u, WideText()));
    EXPECT_EQ(peer->SetVer("its own"), "1");
    EXPECT_EQ(peer->Command(VVE_WIDE("GetVer")),
              std::make_pair(1u, WideText(VVE_WIDE("its own"))));
    const PathState made = StateOf(SharedDirectory());
    EXPECT_TRUE(made.exists && S_ISDIR(made.mode) && made.owner == kUser &&
                (made.mode & 0777) == 0700)
        << "the /dev/shm directory is the user's own, 0700";
    EXPECT_TRUE(StateOf(SharedDirectory() + "/" + MappingObject().file_name).exists);
    EXPECT_FALSE(StateOf(RuntimeDirectory() + "/" + MappingObject().file_name).exists)
        << "a login's runtime directory is never used";
  } else {
    const std::string failure = peer->Failure();
    EXPECT_NE(failure.find(SharedDirectory()), std::string::npos) << failure;
    EXPECT_NE(failure.find(c.why), std::string::npos) << failure;
    EXPECT_NE(failure.find("VUVEZODEDUVER_OBJECT_DIR"), std::string::npos)
        << "the remedy is named: " << failure;
    EXPECT_EQ(StateOf(SharedDirectory()), shared_before);
  }
  EXPECT_EQ(peer->Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Made, ObjectDirectoryTest,
    ::testing::Values(
        DirectoryCase{"SharedByAnotherUser", false, 0777, kNobody, false, 0,
                      "belongs to another user (owner uid 65534, mode 0777): remove it as root"},
        DirectoryCase{"SharedByAnotherUserClosed", false, 0700, kNobody, false, 0,
                      "belongs to another user (owner uid 65534, mode 0700): remove it as root"},
        DirectoryCase{"SharedOpenToOthers", false, 0755, kUser, false, 0,
                      "is open to group or others"},
        DirectoryCase{"SharedAsLink", false, 0700, kUser, true, 0, "is a symbolic link"},
        DirectoryCase{"SharedTrusted", false, 0700, kUser, false, 1, ""},
        DirectoryCase{"None", false, 0, kUser, false, 1, ""},
        DirectoryCase{"RuntimeTrusted", true, 0700, kUser, false, 1, ""},
        DirectoryCase{"RuntimeOpenToOthers", true, 0755, kUser, false, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory of the user that cannot be made: the failure gives mkdir's
// errno, what it means here and the remedy.
struct MakeCase {
  const char* name;
  enum Where {
    kDevShmClosed,      // ROOT/dev/shm root's own, 0755 (a chroot's)
    kUnderRootsOwn,     // the variable names one in a root-owned 0755 directory
    kNoInodesLeft,      // the variable names one on a tmpfs without a free inode
    kReadOnly,          // the variable names one on a read-only tmpfs
  } where;
  const char* trace;  // the trace line, without its line feed
  const char* why;    // and in the failure text after it
};

void PrintTo(const MakeCase& c, std::ostream* out) { *out << c.name; }

class UnmadeDirectoryTest : public DefaultDirectoryTest<MakeCase> {
 protected:
  void TearDown() override {
    if (mounted_) umount2(mount_point_.c_str(), MNT_DETACH);
    DefaultDirectoryTest<MakeCase>::TearDown();
  }
  // A tmpfs open to all at dir_/fs, mounted with `options` and `flags`.
  std::string Mounted(unsigned long flags, const char* options) {
    mount_point_ = dir_ + "/fs";
    EXPECT_EQ(mkdir(mount_point_.c_str(), 0755), 0);
    EXPECT_EQ(mount("vve-unmade", mount_point_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | flags,
                    options),
              0)
        << std::strerror(errno);
    mounted_ = !HasFailure();
    return mount_point_;
  }

  std::string mount_point_;
  bool mounted_ = false;
};

TEST_P(UnmadeDirectoryTest, FailureNamesTheCauseAndTheRemedy) {
  const MakeCase& c = GetParam();
  std::string variable;
  std::string named = SharedDirectory();
  switch (c.where) {
    case MakeCase::kDevShmClosed:
      ASSERT_EQ(chmod((root_ + "/dev/shm").c_str(), 0755), 0);
      break;
    case MakeCase::kUnderRootsOwn:
      variable = root_ + "/run/objects";
      break;
    case MakeCase::kNoInodesLeft:
      variable = Mounted(0, "nr_inodes=1,mode=0777") + "/objects";
      break;
    case MakeCase::kReadOnly:
      variable = Mounted(MS_RDONLY, "mode=0777") + "/objects";
      break;
  }
  ASSERT_FALSE(HasFailure());
  if (!variable.empty()) named = variable;
  Peer peer(Peer::Program{peer_.back()}, AsUser(variable));
  EXPECT_EQ(peer.Init(), "0");
  const std::string failure = peer.Failure();
  std::printf("%s: %s\n", c.name, failure.c_str());
  EXPECT_EQ(failure.rfind(c.trace, 0), 0u) << failure;
  EXPECT_NE(failure.find(named + " ("), std::string::npos) << failure;
  EXPECT_NE(failure.find(c.why), std::string::npos) << failure;
  EXPECT_EQ(peer.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnmadeDirectoryTest,
    ::testing::Values(
        MakeCase{"DevShmClosedToTheUser", MakeCase::kDevShmClosed,
                 "CreateFileMapping fail: 0x0000000d",
                 "cannot be made: its parent directory does not let this user make it: name a "
                 "directory of your own in VUVEZODEDUVER_OBJECT_DIR"},
        MakeCase{"VariableUnderRootsOwn", MakeCase::kUnderRootsOwn,
                 "CreateFileMapping fail: 0x0000000d",
                 "cannot be made: its parent directory does not let this user make it: name a "
                 "directory in one of your own"},
        MakeCase{"NoInodesLeft", MakeCase::kNoInodesLeft, "CreateFileMapping fail: 0x0000001c",
                 "cannot be made: its file system has no space or no inodes left"},
        MakeCase{"ReadOnly", MakeCase::kReadOnly, "CreateFileMapping fail: 0x0000001e",
                 "cannot be made: its file system is read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

// A login's runtime directory appears, changes and goes while a process of
// the user without a session holds the segment: every new process of the
// user still finds the holder's values.
using LoginTest = DefaultDirectoryTest<int>;

TEST_F(LoginTest, LoginsComingAndGoingNeverSplitTheUsersProcesses) {
  std::unique_ptr<Peer> holder = UsersPeer();
  ASSERT_EQ(holder->Init(), "1");
  ASSERT_EQ(holder->SetVer("the holder's"), "1");
  const std::string runtime = RuntimeDirectory();
  struct Moment {
    const char* what;
    bool (*change)(const std::string& runtime);
  };
  const Moment moments[] = {
      {"login made /run/user/UID",
       [](const std::string& path) { return MakeDirectory(path, 0700, kUser); }},
      {"/run/user/UID opened to others",
       [](const std::string& path) { return chmod(path.c_str(), 0755) == 0; }},
      {"last logout removed /run/user/UID",
       [](const std::string& path) { return rmdir(path.c_str()) == 0; }},
  };
  int split = 0;
  for (const Moment& moment : moments) {
    ASSERT_TRUE(moment.change(runtime)) << moment.what;
    std::unique_ptr<Peer> newcomer = UsersPeer();
    ASSERT_EQ(newcomer->Init(), "1") << moment.what;
    const auto seen = newcomer->Command(VVE_WIDE("GetVer"));
    if (seen != std::make_pair(1u, WideText(VVE_WIDE("the holder's")))) ++split;
    EXPECT_EQ(seen, std::make_pair(1u, WideText(VVE_WIDE("the holder's"))))
        << "after \"" << moment.what << "\" a new process has a segment of its own";
    EXPECT_EQ(newcomer->Quit(), 0);
  }
  std::printf("new processes split from the holder: %d of %zu\n", split, std::size(moments));
  EXPECT_EQ(holder->Quit(), 0);
}

// VUVEZODEDUVER_OBJECT_DIR means nothing to a set-user-ID program: a copy
// of the peer, set-user-ID root and started by the user with the variable
// naming the user's directory, keeps its objects where root's own rule
// puts them.
using SetUserIdTest = DefaultDirectoryTest<int>;

TEST_F(SetUserIdTest, ObjectDirVariableIsIgnored) {
  const std::string program = dir_ + "/set-user-id-peer";
  const std::string named = dir_ + "/named";
  ASSERT_TRUE(MakeDirectory(named, 0700, kUser));
  {
    std::ifstream in(ExecutableDirectory() + "vv_rooted_peer", std::ios::binary);
    std::ofstream out(program, std::ios::binary);
    out << in.rdbuf();
  }
  ASSERT_EQ(chown(program.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(program.c_str(), 04755), 0);
  Peer peer(Peer::Program{program}, AsUser(named));
  ASSERT_EQ(peer.Init(), "1");
  EXPECT_EQ(peer.Quit(), 0);
  EXPECT_FALSE(StateOf(named + "/" + MappingObject().file_name).exists)
      << "the variable was read";
  const PathState roots = StateOf(root_ + "/dev/shm/VuVezodEduVer-0");
  EXPECT_TRUE(roots.exists && roots.owner == 0) << "root's directory is used";
}

}  // namespace
}  // namespace VuVezodEduVer::testing
