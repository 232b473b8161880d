// A mutex object of an older header version, held by a process of that
// release: version 1 (a release without the rollback journal) and version 2
// (a release whose holders keep no lock on the mapping's mutex-holder byte,
// so that its holders look like those of another segment). This release
// must refuse it (a writer of version 1 would leave no journal, and one of
// this release would replay stale entries over its values; beside version
// 2 the two releases could not tell a removed object from a held one), say
// which versions met, and leave the object as it was.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "hostile/planted_objects.h"
#include "support/named_objects.h"

namespace VuVezodEduVer::testing {
namespace {

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct OlderRelease {
  std::uint32_t version;
  std::size_t object_size;
};

class MutexVersionTest : public ::testing::TestWithParam<OlderRelease> {};

TEST_P(MutexVersionTest, AHeldObjectOfAnOlderReleaseIsRefusedAndLeftAlone) {
  const OlderRelease& older = GetParam();
  const std::string path = MutexObject().path();
  ASSERT_TRUE(PlantFile(path, older.object_size, 0600, geteuid(), '\0'));
  platform::MutexHeader header = platform::MutexHeaderOfThisProcess();
  header.version = older.version;
  ASSERT_TRUE(PlantMutexHeader(path, header));
  const HolderLock holder(path);
  ASSERT_TRUE(holder.held());
  const std::string before = Content(path);

  EXPECT_EQ(InitShareMem(), 0);
  char text[512];
  vve_last_failure(text, sizeof text);
  const std::string failure = text;
  EXPECT_EQ(failure.rfind("DeVavoDidid fail: ", 0), 0u) << failure;
  EXPECT_NE(failure.find("mutex header version " + std::to_string(older.version)),
            std::string::npos)
      << failure;
  EXPECT_NE(failure.find("needs version " + std::to_string(platform::kMutexHeaderVersion)),
            std::string::npos)
      << failure;
  EXPECT_EQ(Content(path), before);
  ExitShareMem();
}

INSTANTIATE_TEST_SUITE_P(
    Releases, MutexVersionTest,
    ::testing::Values(OlderRelease{1, platform::kMutexOffset + sizeof(pthread_mutex_t)},
                      OlderRelease{2, platform::kMutexObjectSize}),
    [](const auto& info) { return "Version" + std::to_string(info.param.version); });

}  // namespace
}  // namespace VuVezodEduVer::testing
