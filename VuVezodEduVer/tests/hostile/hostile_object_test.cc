// Objects of the product's names that another user, a loose mode, a link,
// a FIFO or a holder of a too small object has put in the way. InitShareMem
// must refuse them with 0 and one trace line, and leave everything as it
// was; objects larger than the library's own are used for their first bytes
// only. Run as root: the tests plant objects of another user and run a
// process as nobody. Every object they make is removed again.
#include <gtest/gtest.h>
#include <grp.h>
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
#include "hostile_fixture.h"
#include "path_state.h"
#include "planted_objects.h"
#include "support/named_objects.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

enum class Plant {
  kOwnedByNobody,
  kWritableByGroup,
  kWritableByOthers,
  kLinkToAFileOutside,
  kLinkToNothing,
  kFifo,
  kHardLinked,
  kTooSmallWhileHeld,
  kMutexWithoutHeaderWhileHeld,
  kMutexOfAnotherWordSizeWhileHeld,
  kMutexWithoutJournalWhileHeld,
};

struct RefusedCase {
  std::string name;
  const NamedObject* object;
  Plant plant;
  std::size_t size;  // of a planted file
  std::string trace;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

std::vector<RefusedCase> RefusedCases() {
  std::vector<RefusedCase> cases;
  for (const NamedObject* object : {&MappingObject(), &MutexObject()}) {
    const bool mapping = object == &MappingObject();
    const std::string opening = mapping ? kOpenRefused : kMutexRefused;
    const std::string prefix = object->label + "_";
    cases.push_back({prefix + "OwnedByNobody", object, Plant::kOwnedByNobody, object->size,
                     opening});
    cases.push_back({prefix + "WritableByGroup", object, Plant::kWritableByGroup,
                     object->size, opening});
    cases.push_back({prefix + "WritableByOthers", object, Plant::kWritableByOthers,
                     object->size, opening});
    cases.push_back({prefix + "LinkToAFileOutside", object, Plant::kLinkToAFileOutside, 0,
                     mapping ? kLinkRefused : kMutexRefused});
    cases.push_back({prefix + "LinkToNothing", object, Plant::kLinkToNothing, 0,
                     mapping ? kLinkRefused : kMutexRefused});
    cases.push_back({prefix + "Fifo", object, Plant::kFifo, 0, opening});
    cases.push_back({prefix + "HardLinked", object, Plant::kHardLinked, object->size,
                     opening});
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, object->size - 1}) {
      cases.push_back({prefix + "HeldAt" + std::to_string(size) + "Bytes", object,
                       Plant::kTooSmallWhileHeld, size,
                       mapping ? kViewRefused : kMutexRefused});
    }
  }
  // A mutex that this process cannot share: none a process of the library
  // made, one of a 32-bit process, or one of a release without the journal
  // (header version 1, the mutex alone).
  cases.push_back({"mutex_HeldWithoutHeader", &MutexObject(), Plant::kMutexWithoutHeaderWhileHeld,
                   MutexObject().size, kMutexRefused});
  cases.push_back({"mutex_HeldOfAnotherWordSize", &MutexObject(),
                   Plant::kMutexOfAnotherWordSizeWhileHeld, MutexObject().size, kMutexRefused});
  cases.push_back({"mutex_HeldOfHeaderVersion1", &MutexObject(),
                   Plant::kMutexWithoutJournalWhileHeld,
                   platform::kMutexOffset + sizeof(pthread_mutex_t), kMutexRefused});
  return cases;
}

using RefusedObjectTest = HostileTest<RefusedCase>;

TEST_P(RefusedObjectTest, InitShareMemRefusesItWithOneTraceLineAndTouchesNothing) {
  const RefusedCase& c = GetParam();
  const std::string& path = c.object->path();
  const std::string victim = dir_ + "/victim";
  const std::string absent = dir_ + "/absent";
  ASSERT_TRUE(PlantFile(victim, 3000, 0644, 0, 'v'));
  std::unique_ptr<HolderLock> holder;
  switch (c.plant) {
    case Plant::kOwnedByNobody:
      ASSERT_TRUE(PlantFile(path, c.size, 0600, kNobody, 'h'));
      break;
    case Plant::kWritableByGroup:
      ASSERT_TRUE(PlantFile(path, c.size, 0660, 0, 'h'));
      break;
    case Plant::kWritableByOthers:
      ASSERT_TRUE(PlantFile(path, c.size, 0666, 0, 'h'));
      break;
    case Plant::kLinkToAFileOutside:
      ASSERT_TRUE(PlantLink(path, victim));
      break;
    case Plant::kLinkToNothing:
      ASSERT_TRUE(PlantLink(path, absent));
      break;
    case Plant::kFifo:
      ASSERT_TRUE(PlantFifo(path));
      break;
    case Plant::kHardLinked:  // a file of this user under another name too
      ASSERT_TRUE(PlantFile(path, c.size, 0600, 0, 'h'));
      ASSERT_EQ(link(path.c_str(), SecondName().c_str()), 0);
      break;
    case Plant::kTooSmallWhileHeld:
    case Plant::kMutexWithoutHeaderWhileHeld:
    case Plant::kMutexOfAnotherWordSizeWhileHeld:
    case Plant::kMutexWithoutJournalWhileHeld:
      ASSERT_TRUE(PlantFile(path, c.size, 0600, 0, c.plant == Plant::kTooSmallWhileHeld ? 'h' : '\0'));
      if (c.plant == Plant::kMutexOfAnotherWordSizeWhileHeld) {
        platform::MutexHeader header = platform::MutexHeaderOfThisProcess();
        header.pointer_bits = 32;
        header.mutex_size = 24;
        ASSERT_TRUE(PlantMutexHeader(path, header));
      }
      if (c.plant == Plant::kMutexWithoutJournalWhileHeld) {
        platform::MutexHeader header = platform::MutexHeaderOfThisProcess();
        header.version = 1;
        ASSERT_TRUE(PlantMutexHeader(path, header));
      }
      holder = std::make_unique<HolderLock>(path);
      ASSERT_TRUE(holder->held());
      break;
  }
  const PathState object_before = StateOf(path);
  const PathState victim_before = StateOf(victim);

  const std::string capture = dir_ + "/syslog";
  {
    const std::unique_ptr<Peer> peer = PeerCapturingSyslog(capture);
    EXPECT_EQ(peer->Init(), "0");
    EXPECT_EQ(peer->Quit(), 0);
  }
  EXPECT_EQ(StateOf(path), object_before);
  EXPECT_EQ(StateOf(victim), victim_before);
  EXPECT_FALSE(StateOf(absent).exists);
  EXPECT_EQ(FileText(capture), "<" + std::to_string(kUserDebug) + ">" + c.trace);
}

INSTANTIATE_TEST_SUITE_P(Planted, RefusedObjectTest, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& info) { return info.param.name; });

// An object of this user, larger than the library makes it, that someone
// holds: the library uses its first bytes and none beyond.
struct LargerCase {
  const NamedObject* object;
};

void PrintTo(const LargerCase& c, std::ostream* out) { *out << c.object->label; }

using LargerObjectTest = HostileTest<LargerCase>;

TEST_P(LargerObjectTest, LibraryWritesNoByteBeyondItsOwn) {
  const NamedObject& object = *GetParam().object;
  constexpr std::size_t kPlantedSize = 4096;
  ASSERT_TRUE(PlantFile(object.path(), kPlantedSize, 0600, 0, '\xA5', object.size));
  if (&object == &MutexObject()) {
    ASSERT_TRUE(PlantMutex(object.path()));
  }
  HolderLock holder(object.path(), &object == &MutexObject() ? MappingObject().path() : "");
  ASSERT_TRUE(holder.held());
  const PathState before = StateOf(object.path());
  {
    Peer peer;
    ASSERT_EQ(peer.Init(), "1");
    EXPECT_EQ(peer.SetVer(std::string(200, 'v')), "1");
    EXPECT_EQ(peer.SetUserState(std::string(1023, 'u')), "1");
    EXPECT_EQ(peer.Ask("charge 1"), "1");
    for (const char* key : {"SearchServerDNS1", "SearchServerDNS2", "SearchServerDNS3"}) {
      EXPECT_EQ(peer.SetConfig("Netsong", key, std::string(127, 'd')), "1");
    }
    EXPECT_EQ(peer.SetConfig("DNS2CONF", "webproxyip", std::string(127, 'p')), "1");
    EXPECT_EQ(peer.SetConfig("QUAX", "IsOpenImage", "1"), "1");
    EXPECT_EQ(peer.Quit(), 0);
  }
  const PathState after = StateOf(object.path());
  EXPECT_EQ(after.size, before.size);
  EXPECT_EQ(after.mode, before.mode);
  EXPECT_EQ(after.owner, before.owner);
  ASSERT_EQ(after.content.size(), kPlantedSize);
  EXPECT_EQ(after.content.substr(object.size), before.content.substr(object.size));
  if (&object == &MappingObject()) {
    EXPECT_EQ(after.content.substr(4, 128), std::string(127, 'v') + '\0');
  }
}

INSTANTIATE_TEST_SUITE_P(Planted, LargerObjectTest,
                         ::testing::Values(LargerCase{&MappingObject()},
                                           LargerCase{&MutexObject()}),
                         [](const auto& info) { return info.param.object->label; });

// Objects of root, met by a process running as nobody: nobody has its own
// objects, and root's stay as they were.
struct ForeignCase {
  const char* name;
  const NamedObject* planted;  // writable by all; none: both made by the library
};

void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.name; }

using ForeignUserTest = HostileTest<ForeignCase>;

TEST_P(ForeignUserTest, ProcessOfNobodyUsesItsOwnObjectsAndLeavesRootsAlone) {
  const ForeignCase& c = GetParam();
  std::unique_ptr<Peer> root_holder;
  if (c.planted == nullptr) {
    root_holder = std::make_unique<Peer>();
    ASSERT_EQ(root_holder->Init(), "1");
    ASSERT_EQ(root_holder->SetVer("root's"), "1");
  } else {
    ASSERT_TRUE(PlantFile(c.planted->path(), c.planted->size, 0666, 0, '\0'));
  }
  const PathState mapping_before = StateOf(MappingObject().path());
  const PathState mutex_before = StateOf(MutexObject().path());

  EXPECT_EQ(InitShareMemAs(kNobody, NobodysObjectDirectory()), 1);
  EXPECT_EQ(StateOf(MappingObject().path()), mapping_before);
  EXPECT_EQ(StateOf(MutexObject().path()), mutex_before);
  if (root_holder != nullptr) {
    EXPECT_EQ(root_holder->Command(VVE_WIDE("GetVer")),
              std::make_pair(1u, WideText(VVE_WIDE("root's"))));
  }
}

INSTANTIATE_TEST_SUITE_P(Root, ForeignUserTest,
                         ::testing::Values(ForeignCase{"MadeByTheLibrary", nullptr},
                                           ForeignCase{"MappingWritableByAll", &MappingObject()},
                                           ForeignCase{"MutexWritableByAll", &MutexObject()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace VuVezodEduVer::testing
