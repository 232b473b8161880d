/*
 * Looks at the two named objects from outside: their files through lstat, and the mutex by having
 * one peer killed while it owns the lock and a second peer lock after it.
 */
#include "named_object_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include "support/named_objects.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {

void ExpectWholeObjects() {
  for (const NamedObject* object : {&MappingObject(), &MutexObject()}) {
    struct stat st;
    // lstat doesn't follow a symbolic link, so a link under the name fails the regular-file check.
    ASSERT_EQ(lstat(object->path().c_str(), &st), 0) << object->path();
    EXPECT_TRUE(S_ISREG(st.st_mode)) << object->label;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << object->label;
    EXPECT_EQ(st.st_uid, geteuid()) << object->label;
    EXPECT_EQ(static_cast<std::size_t>(st.st_size), object->size) << object->label;
  }
}

void ExpectRobustMutex() {
  {
    Peer owner;
    ASSERT_EQ(owner.Ask("lock"), "acquired");
    owner.Kill();
  }
  Peer next;
  EXPECT_EQ(next.Ask("lock"), "abandoned");
  EXPECT_EQ(next.Ask("unlock"), "ok");
}

}  // namespace VuVezodEduVer::testing
