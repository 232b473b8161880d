// The life of the process's hold on the segment: states, failure rows and
// their trace lines, and the segment's life across instances (processes).
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core_fixture.h"

namespace VuVezodEduVer::testing {
namespace {

using platform::WaitOutcome;

TEST_F(CoreTest, FirstInitCreatesZeroSegment) {
  Init();
  EXPECT_NE(instance_.state.mutex, nullptr);
  EXPECT_NE(instance_.state.view, nullptr);
  EXPECT_NE(instance_.state.mapping, nullptr);
  EXPECT_TRUE(AllZero(0, VVE_RECORD_SIZE));
  EXPECT_TRUE(fake_.debug_output().empty());
}

TEST_F(CoreTest, SecondInitReturnsZeroAndChangesNothing) {
  Init();
  const LibraryState before = instance_.state;
  EXPECT_EQ(InitShareMem(instance_), 0);
  EXPECT_EQ(instance_.state.mutex, before.mutex);
  EXPECT_EQ(instance_.state.view, before.view);
  EXPECT_EQ(instance_.state.mapping, before.mapping);
  EXPECT_EQ(fake_.calls(Op::kCreateMapping), 1);
  EXPECT_TRUE(fake_.debug_output().empty());
  EXPECT_EQ(SetVer(instance_, "still works"), 1);
}

TEST_F(CoreTest, ExitWithoutInitAndTwiceDoesNothing) {
  ExitShareMem(instance_);
  Init();
  ExitShareMem(instance_);
  ExitShareMem(instance_);
  EXPECT_EQ(instance_.state.mapping, nullptr);
  EXPECT_EQ(fake_.open_objects(), 0);
  EXPECT_EQ(fake_.mapped_views(), 0);
  EXPECT_TRUE(fake_.debug_output().empty());
}

struct FailureRow {
  Op op;
  platform::ErrorCode error;
  const WideChar* trace;
  bool mapping_held, view_held;
};

class InitFailureTest : public CoreTest,
                        public ::testing::WithParamInterface<FailureRow> {};

TEST_P(InitFailureTest, TracesOnceAndHoldsWhatItGot) {
  const FailureRow& row = GetParam();
  fake_.FailCall(row.op, 1, row.error);
  EXPECT_EQ(InitShareMem(instance_), 0);
  ASSERT_EQ(fake_.debug_output().size(), 1u);
  EXPECT_EQ(fake_.debug_output()[0], WideText(row.trace));
  // The line is kept with the platform's failure behind it.
  EXPECT_EQ(WideText(instance_.last_failure.trace), WideText(row.trace));
  EXPECT_EQ(instance_.last_failure.failure.code, row.error);
  EXPECT_STRNE(instance_.last_failure.failure.detail, "");
  EXPECT_EQ(instance_.state.mutex, nullptr);
  EXPECT_EQ(instance_.state.view != nullptr, row.view_held);
  EXPECT_EQ(instance_.state.mapping != nullptr, row.mapping_held);

  // Not ready: everything fails at once, without waiting.
  WideText answer = VVE_WIDE("kept");
  EXPECT_EQ(SetVer(instance_, "x"), 0);
  EXPECT_EQ(Command(VVE_WIDE("GetVer"), answer), 3u);
  EXPECT_EQ(answer, VVE_WIDE("kept"));
  EXPECT_EQ(fake_.calls(Op::kWait), 0);

  // A held mapping blocks retries, silently, until ExitShareMem.
  EXPECT_EQ(InitShareMem(instance_), row.mapping_held ? 0 : 1);
  EXPECT_EQ(fake_.debug_output().size(), 1u);
  if (row.mapping_held) {
    ExitShareMem(instance_);
    EXPECT_EQ(fake_.open_objects(), 0);
    EXPECT_EQ(fake_.mapped_views(), 0);
    EXPECT_EQ(InitShareMem(instance_), 1);
  }
  EXPECT_EQ(instance_.last_failure.failure.code, 0u);
  EXPECT_EQ(instance_.last_failure.trace[0], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InitFailureTest,
    ::testing::Values(
        FailureRow{Op::kCreateMapping, 5, VVE_WIDE("CreateFileMapping fail: 0x00000005\n"),
                   false, false},
        FailureRow{Op::kCreateMapping, 0xDEADBEEF,
                   VVE_WIDE("CreateFileMapping fail: 0xdeadbeef\n"), false, false},
        FailureRow{Op::kMapView, 8, VVE_WIDE("MapViewOfFile fail: 0x00000008\n"), true,
                   false},
        FailureRow{Op::kCreateMutex, 5, VVE_WIDE("DeVavoDidid fail:\n"), true, true}));

TEST_F(CoreTest, RefusesExistingObjectSmallerThanTheRecord) {
  const platform::Opened<platform::Mapping> small = fake_.CreateNamedMapping(kMappingName, 100);
  EXPECT_EQ(InitShareMem(instance_), 0);
  ASSERT_EQ(fake_.debug_output().size(), 1u);
  EXPECT_EQ(fake_.debug_output()[0], VVE_WIDE("MapViewOfFile fail: 0x00000018\n"));
  EXPECT_EQ(instance_.state.view, nullptr);
  ExitShareMem(instance_);
}

TEST_F(CoreTest, SecondProcessAttachesAndSeesPublishedValues) {
  Init();
  ASSERT_EQ(SetVer(instance_, "1.2.3"), 1);
  Instance other(fake_, fake_.codec());
  ASSERT_EQ(InitShareMem(other), 1);
  WideText answer;
  EXPECT_EQ(GetDataByCmd(other, VVE_WIDE("GetVer"), answer), 1u);
  EXPECT_EQ(answer, VVE_WIDE("1.2.3"));
  ExitShareMem(other);
}

TEST_F(CoreTest, ValuesOutliveTheWriterWhileAnotherHolds) {
  Instance other(fake_, fake_.codec());
  ASSERT_EQ(InitShareMem(other), 1);
  Init();
  ASSERT_EQ(SetVer(instance_, "kept"), 1);
  ExitShareMem(instance_);
  Init();
  EXPECT_EQ(BytesAt(4, 5), std::string("kept\0", 5));
  ExitShareMem(other);
}

TEST_F(CoreTest, SegmentIsNewAndZeroAfterTheLastHolderLeaves) {
  Init();
  ASSERT_EQ(SetVer(instance_, "gone"), 1);
  ASSERT_EQ(SetOpenChargeSong(instance_, 1), 1);
  ExitShareMem(instance_);
  EXPECT_EQ(fake_.MappingBytes(kMappingName), nullptr);
  Init();
  EXPECT_TRUE(AllZero(0, VVE_RECORD_SIZE));
}

// A process that attaches and publishes between the creator's creation of
// the mapping and the rest of its initialisation keeps its value.
TEST_F(CoreTest, CreatorNeverErasesAValuePublishedMeanwhile) {
  Instance other(fake_, fake_.codec());
  fake_.RunAfter(Op::kMapView, [&] {
    ASSERT_EQ(InitShareMem(other), 1);
    ASSERT_EQ(SetVer(other, "early"), 1);
  });
  Init();
  WideText answer;
  EXPECT_EQ(Command(VVE_WIDE("GetVer"), answer), 1u);
  EXPECT_EQ(answer, VVE_WIDE("early"));
  ExitShareMem(other);
}

// Every outcome of the wait: not owning fails without touching the segment
// or releasing; abandoned proceeds and gives the mutex back.
struct WaitRow {
  WaitOutcome outcome;
  int setter_result;
  std::uint32_t command_result;
};

class WaitOutcomeTest : public CoreTest,
                        public ::testing::WithParamInterface<WaitRow> {};

TEST_P(WaitOutcomeTest, SetterAndCommandFollowTheOutcome) {
  Init();
  ASSERT_EQ(SetVer(instance_, "before"), 1);
  fake_.ForceWait(GetParam().outcome, 1, true);
  EXPECT_EQ(SetVer(instance_, "after"), GetParam().setter_result);
  WideText answer = VVE_WIDE("kept");
  EXPECT_EQ(Command(VVE_WIDE("GetVer"), answer), GetParam().command_result);
  fake_.ClearFaults();
  if (GetParam().command_result == 3) {
    EXPECT_EQ(answer, VVE_WIDE("kept"));
    EXPECT_EQ(BytesAt(4, 7), std::string("before\0", 7));
  } else {
    EXPECT_EQ(answer, VVE_WIDE("after"));
  }
  // Nothing stays owned: another thread takes the mutex at once.
  std::thread([&] {
    EXPECT_EQ(instance_.state.mutex->Wait(0), WaitOutcome::kAcquired);
    instance_.state.mutex->Release();
  }).join();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, WaitOutcomeTest,
                         ::testing::Values(WaitRow{WaitOutcome::kTimeout, 0, 3},
                                           WaitRow{WaitOutcome::kFailed, 0, 3},
                                           WaitRow{WaitOutcome::kAbandoned, 1, 1}));

// An owner thread that ends while owning the mutex: the next caller gets it
// abandoned, proceeds, and the mutex keeps working.
TEST_F(CoreTest, OwnerThreadEndingWhileOwningLeavesAWorkingLock) {
  Init();
  std::thread([&] {
    ASSERT_EQ(instance_.state.mutex->Wait(0), WaitOutcome::kAcquired);
  }).join();
  EXPECT_EQ(SetVer(instance_, "recovered"), 1);
  EXPECT_EQ(SetVer(instance_, "again"), 1);
}

// A busy lock, really held by another thread beyond 500 ms.
TEST_F(CoreTest, BusyLockFailsAfterTheWaitAndTouchesNothing) {
  Init();
  ASSERT_EQ(SetVer(instance_, "before"), 1);
  std::mutex m;
  std::condition_variable cv;
  bool held = false, done = false;
  std::thread holder([&] {
    ASSERT_EQ(instance_.state.mutex->Wait(0), WaitOutcome::kAcquired);
    std::unique_lock lock(m);
    held = true;
    cv.notify_all();
    cv.wait(lock, [&] { return done; });
    instance_.state.mutex->Release();
  });
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return held; });
  }
  EXPECT_EQ(SetVer(instance_, "after"), 0);
  EXPECT_EQ(SetConfig(instance_, "QUAX", "IsOpenImage", std::string(128, 'x')), 0);
  WideText answer = VVE_WIDE("kept");
  EXPECT_EQ(Command(VVE_WIDE("GetVer"), answer), 3u);
  EXPECT_EQ(answer, VVE_WIDE("kept"));
  {
    std::lock_guard lock(m);
    done = true;
    cv.notify_all();
  }
  holder.join();
  EXPECT_EQ(BytesAt(4, 7), std::string("before\0", 7));
}

}  // namespace
}  // namespace VuVezodEduVer::testing
