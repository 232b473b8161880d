// A mutex object of header version 1, as a release without the rollback
// journal makes it, held by a process of that release: this release must
// refuse it (a writer of that release would leave no journal, and one of
// this release would replay stale entries over its values), say which
// versions met, and leave the object as it was.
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

TEST(MutexVersionTest, AHeldObjectOfTheReleaseWithoutTheJournalIsRefusedAndLeftAlone) {
  const std::string path = MutexObject().path();
  ASSERT_TRUE(PlantFile(path, platform::kMutexOffset + sizeof(pthread_mutex_t), 0600, geteuid(),
                        '\0'));
  platform::MutexHeader header = platform::MutexHeaderOfThisProcess();
  header.version = 1;
  ASSERT_TRUE(PlantMutexHeader(path, header));
  const HolderLock holder(path);
  ASSERT_TRUE(holder.held());
  const std::string before = Content(path);

  EXPECT_EQ(InitShareMem(), 0);
  char text[512];
  vve_last_failure(text, sizeof text);
  const std::string failure = text;
  EXPECT_EQ(failure.rfind("DeVavoDidid fail: ", 0), 0u) << failure;
  EXPECT_NE(failure.find("mutex header version 1"), std::string::npos) << failure;
  EXPECT_NE(failure.find("needs version 2"), std::string::npos) << failure;
  EXPECT_EQ(Content(path), before);
  ExitShareMem();
}

}  // namespace
}  // namespace VuVezodEduVer::testing
