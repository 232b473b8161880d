// Objects of this user's own that another of its processes has made
// hostile, met by the library: a huge sparse mapping, a mutex of another
// kind, a name given to a newer object. None may crash the process, map
// more than the segment, or make a leaving process remove another object.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "hostile/planted_objects.h"
#include "support/named_objects.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of this process's address space that map the file at `path`.
std::size_t MappedBytesOf(const std::string& path) {
  std::size_t total = 0;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.size() < path.size() || line.compare(line.size() - path.size(), path.size(), path) != 0) {
      continue;
    }
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) == 2) total += end - start;
  }
  return total;
}

TEST(ObjectHardeningTest, AHugeSparseMappingIsMappedForTheSegmentsSizeOnly) {
  const std::string path = MappingObject().path();
  ASSERT_TRUE(PlantFile(path, 0, 0600, geteuid(), '\0'));
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 40), 0);  // 1 TiB, no page of it written
  const HolderLock holder(path);
  ASSERT_TRUE(holder.held());

  ASSERT_EQ(InitShareMem(), 1);
  EXPECT_EQ(MappedBytesOf(path), static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(SetVer("small"), 1);
  ExitShareMem();
}

// A held mutex object with a right header whose mutex uses priority
// inheritance: the C library aborts in such a mutex where it expects a
// plain robust one, so it is refused before anything locks it.
TEST(ObjectHardeningTest, AHeldMutexOfAnotherKindIsRefusedNotLocked) {
  const std::string path = MutexObject().path();
  ASSERT_TRUE(PlantFile(path, platform::kMutexObjectSize, 0600, geteuid(), '\0'));
  ASSERT_TRUE(PlantMutexHeader(path, platform::MutexHeaderOfThisProcess()));
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  pthread_mutex_t mutex;
  ASSERT_EQ(pthread_mutex_init(&mutex, &attributes), 0);
  pthread_mutexattr_destroy(&attributes);
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, &mutex, sizeof mutex, platform::kMutexOffset),
            static_cast<ssize_t>(sizeof mutex));
  close(fd);
  const HolderLock holder(path, MappingObject().path());
  ASSERT_TRUE(holder.held());
  const std::string before = Content(path);

  Peer peer;
  EXPECT_EQ(peer.Init(), "0");
  const std::string failure = peer.Failure();
  EXPECT_EQ(failure.rfind("DeVavoDidid fail: ", 0), 0u) << failure;
  EXPECT_NE(failure.find("of another kind"), std::string::npos) << failure;
  EXPECT_EQ(peer.Quit(), 0) << "the peer did not end by itself";
  EXPECT_EQ(Content(path), before);
}

// The last holder leaves after its object's name was given to another file
// (the object renamed, a newer one made under the name): that file stays.
class NameTakenOverTest : public ::testing::TestWithParam<const NamedObject*> {};

TEST_P(NameTakenOverTest, TheLastHolderLeavesTheNewerObjectUnderTheName) {
  const NamedObject& object = *GetParam();
  ASSERT_EQ(InitShareMem(), 1);
  ASSERT_EQ(rename(object.path().c_str(), (object.path() + ".moved").c_str()), 0);
  ASSERT_TRUE(PlantFile(object.path(), object.size, 0600, geteuid(), 'n'));
  ExitShareMem();
  EXPECT_EQ(Content(object.path()), std::string(object.size, 'n'));
}

INSTANTIATE_TEST_SUITE_P(Objects, NameTakenOverTest,
                         ::testing::Values(&MappingObject(), &MutexObject()),
                         [](const auto& info) { return info.param->label; });

}  // namespace
}  // namespace VuVezodEduVer::testing
