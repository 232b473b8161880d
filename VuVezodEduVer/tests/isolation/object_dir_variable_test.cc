// VUVEZODEDUVER_OBJECT_DIR: the directory it names holds the objects of
// every process that inherits it, under the same trust as any object
// directory, and one that cannot be trusted is refused with a text that
// names it and says why.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/named_objects.h"
#include "support/own_object_directory.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

constexpr char kVariable[] = "VUVEZODEDUVER_OBJECT_DIR";

class ObjectDirVariableTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch_ = MakeScratchDirectory("variable"); }
  void TearDown() override { RemoveTree(scratch_); }
  std::string scratch_;
};

// What the test puts at DIR before the peer's InitShareMem.
enum class Made { kNothing, kOpenToGroup, kLinkToADirectory, kRegularFile };

struct UntrustedCase {
  const char* name;
  Made made;
  const char* value;  // the variable's value, DIR standing for the path made
  const char* why;    // in the failure text
};

void PrintTo(const UntrustedCase& c, std::ostream* out) { *out << c.name; }

class UntrustedObjectDirTest : public ObjectDirVariableTest,
                               public ::testing::WithParamInterface<UntrustedCase> {};

TEST_P(UntrustedObjectDirTest, IsRefusedWithTheDirectoryAndWhy) {
  const UntrustedCase& c = GetParam();
  const std::string dir = scratch_ + "/dir";
  const std::string good = scratch_ + "/good";
  ASSERT_EQ(mkdir(good.c_str(), 0700), 0);
  switch (c.made) {
    case Made::kNothing:
      break;
    case Made::kOpenToGroup:
      ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
      ASSERT_EQ(chmod(dir.c_str(), 0750), 0);
      break;
    case Made::kLinkToADirectory:
      ASSERT_EQ(symlink(good.c_str(), dir.c_str()), 0);
      break;
    case Made::kRegularFile:
      ASSERT_EQ(close(open(dir.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
      break;
  }
  std::string value = c.value;
  if (value.rfind("DIR", 0) == 0) value = dir + value.substr(3);
  setenv(kVariable, value.c_str(), 1);
  Peer peer;
  EXPECT_EQ(peer.Init(), "0");
  const std::string failure = peer.Failure();
  EXPECT_NE(failure.find(value[0] == '/' ? dir : value), std::string::npos) << failure;
  EXPECT_NE(failure.find("named by VUVEZODEDUVER_OBJECT_DIR"), std::string::npos) << failure;
  EXPECT_NE(failure.find(c.why), std::string::npos) << failure;
  struct stat st;
  EXPECT_NE(lstat((good + "/" + MappingObject().file_name).c_str(), &st), 0)
      << "nothing is made through the link";
  EXPECT_EQ(peer.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Variable, UntrustedObjectDirTest,
    ::testing::Values(
        UntrustedCase{"Relative", Made::kNothing, "relative/dir", "is not an absolute path"},
        UntrustedCase{"OpenToGroup", Made::kOpenToGroup, "DIR", "is open to group or others"},
        UntrustedCase{"SymbolicLink", Made::kLinkToADirectory, "DIR", "is a symbolic link"},
        UntrustedCase{"LinkWithSlash", Made::kLinkToADirectory, "DIR/", "is a symbolic link"},
        UntrustedCase{"LinkWithDot", Made::kLinkToADirectory, "DIR/.", "is a symbolic link"},
        UntrustedCase{"LinkWithTwoSlashes", Made::kLinkToADirectory, "DIR//",
                      "is a symbolic link"},
        UntrustedCase{"LinkWithDotsAndSlashes", Made::kLinkToADirectory, "DIR/.//./",
                      "is a symbolic link"},
        UntrustedCase{"RegularFile", Made::kRegularFile, "DIR", "is not a directory"},
        UntrustedCase{"RegularFileWithSlash", Made::kRegularFile, "DIR/", "is not a directory"},
        UntrustedCase{"ParentMissing", Made::kNothing, "DIR/none",
                      "cannot be made: its parent directory does not exist: make its parent"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule is about the directory itself: a link higher up its path (a
// symlinked home, say) is followed.
TEST_F(ObjectDirVariableTest, LinkHigherUpIsFollowed) {
  const std::string real = scratch_ + "/real";
  const std::string up = scratch_ + "/up";
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  ASSERT_EQ(symlink(real.c_str(), up.c_str()), 0);
  setenv(kVariable, (up + "/objects/").c_str(), 1);
  Peer peer;
  ASSERT_EQ(peer.Init(), "1") << peer.Failure();
  struct stat st;
  EXPECT_EQ(lstat((real + "/objects/" + MappingObject().file_name).c_str(), &st), 0);
  EXPECT_EQ(peer.Quit(), 0);
}

TEST_F(ObjectDirVariableTest, MissingDirectoryIsMadeTheUsersOwnAndHoldsTheObjects) {
  const std::string value = scratch_ + "/made";
  setenv(kVariable, value.c_str(), 1);
  Peer peer;
  ASSERT_EQ(peer.Init(), "1");
  struct stat st;
  ASSERT_EQ(lstat(value.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(lstat((value + "/" + MappingObject().file_name).c_str(), &st), 0);
  EXPECT_EQ(lstat((value + "/" + MutexObject().file_name).c_str(), &st), 0);
  EXPECT_EQ(peer.Quit(), 0);
}

// Processes that inherit one directory share one segment; two directories
// are two independent sets of processes on one machine.
TEST_F(ObjectDirVariableTest, OneDirectoryIsOneSegmentAndTwoAreTwo) {
  const std::string first = scratch_ + "/first";
  const std::string second = scratch_ + "/second";
  setenv(kVariable, first.c_str(), 1);
  Peer publisher, reader;
  setenv(kVariable, second.c_str(), 1);
  Peer other;
  ASSERT_EQ(publisher.Init(), "1");
  ASSERT_EQ(publisher.SetVer("first set"), "1");
  ASSERT_EQ(reader.Init(), "1");
  ASSERT_EQ(other.Init(), "1");
  EXPECT_EQ(reader.Command(VVE_WIDE("GetVer")),
            std::make_pair(1u, WideText(VVE_WIDE("first set"))));
  EXPECT_EQ(other.Command(VVE_WIDE("GetVer")), std::make_pair(1u, WideText()));
  EXPECT_EQ(publisher.Quit(), 0);
  EXPECT_EQ(reader.Quit(), 0);
  EXPECT_EQ(other.Quit(), 0);
}

// The directory is looked up once per InitShareMem: a process stopped
// between its two objects while the directory's name is given to another
// directory opens the mutex beside its mapping all the same.
TEST_F(ObjectDirVariableTest, BothObjectsComeFromTheDirectoryLookedUpOnce) {
  const std::string value = scratch_ + "/objects";
  const std::string moved = scratch_ + "/moved";
  setenv(kVariable, value.c_str(), 1);
  Peer peer({}, "vv_rooted_peer");
  ASSERT_EQ(peer.Ask("pause-after-mapping"), "ok");
  ASSERT_EQ(peer.Ask("init"), "paused");
  ASSERT_EQ(rename(value.c_str(), moved.c_str()), 0);
  ASSERT_EQ(mkdir(value.c_str(), 0700), 0);
  EXPECT_EQ(peer.Ask("go"), "1");
  struct stat st;
  EXPECT_EQ(lstat((moved + "/" + MappingObject().file_name).c_str(), &st), 0);
  EXPECT_EQ(lstat((moved + "/" + MutexObject().file_name).c_str(), &st), 0)
      << "the mutex is not beside the mapping";
  EXPECT_NE(lstat((value + "/" + MutexObject().file_name).c_str(), &st), 0)
      << "the mutex was looked up again, in the directory that took the name";
  EXPECT_EQ(peer.Quit(), 0);
}

}  // namespace
}  // namespace VuVezodEduVer::testing
