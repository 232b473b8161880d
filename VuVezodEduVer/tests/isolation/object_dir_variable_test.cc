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

struct UntrustedCase {
  const char* name;
  const char* why;  // in the failure text
};

void PrintTo(const UntrustedCase& c, std::ostream* out) { *out << c.name; }

class UntrustedObjectDirTest : public ObjectDirVariableTest,
                               public ::testing::WithParamInterface<UntrustedCase> {};

TEST_P(UntrustedObjectDirTest, IsRefusedWithTheDirectoryAndWhy) {
  const std::string name = GetParam().name;
  std::string value = scratch_ + "/dir";
  const std::string good = scratch_ + "/good";
  ASSERT_EQ(mkdir(good.c_str(), 0700), 0);
  if (name == "Relative") {
    value = "relative/dir";
  } else if (name == "OpenToGroup") {
    ASSERT_EQ(mkdir(value.c_str(), 0700), 0);
    ASSERT_EQ(chmod(value.c_str(), 0750), 0);
  } else if (name == "SymbolicLink") {
    ASSERT_EQ(symlink(good.c_str(), value.c_str()), 0);
  } else if (name == "RegularFile") {
    ASSERT_EQ(close(open(value.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
  } else if (name == "ParentMissing") {
    value = scratch_ + "/none/dir";
  }
  setenv(kVariable, value.c_str(), 1);
  Peer peer;
  EXPECT_EQ(peer.Init(), "0");
  const std::string failure = peer.Failure();
  EXPECT_NE(failure.find(value), std::string::npos) << failure;
  EXPECT_NE(failure.find("named by VUVEZODEDUVER_OBJECT_DIR"), std::string::npos) << failure;
  EXPECT_NE(failure.find(GetParam().why), std::string::npos) << failure;
  struct stat st;
  EXPECT_NE(lstat((good + "/" + MappingObject().file_name).c_str(), &st), 0)
      << "nothing is made through the link";
  EXPECT_EQ(peer.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Variable, UntrustedObjectDirTest,
    ::testing::Values(UntrustedCase{"Relative", "is not an absolute path"},
                      UntrustedCase{"OpenToGroup", "is open to group or others"},
                      UntrustedCase{"SymbolicLink", "is a symbolic link"},
                      UntrustedCase{"RegularFile", "cannot be opened"},
                      UntrustedCase{"ParentMissing", "cannot be opened"}),
    [](const auto& info) { return std::string(info.param.name); });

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
