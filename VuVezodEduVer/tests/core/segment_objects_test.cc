// The named objects' opener that programs reading the record by offset use:
// the failed step is named and nothing stays open; once open, the record is
// the library's.
#include <string>

#include "core_fixture.h"
#include "segment/segment_objects.h"

namespace VuVezodEduVer::testing {
namespace {

struct StepRow {
  Op op;
  AttachStep step;
  const char* name;
};

class SegmentObjectsFailureTest : public CoreTest,
                                  public ::testing::WithParamInterface<StepRow> {};

TEST_P(SegmentObjectsFailureTest, NamesTheStepAndLeavesNothingOpen) {
  const StepRow& row = GetParam();
  fake_.FailCall(row.op, 1, 5);
  SegmentObjects objects(fake_);
  const OpenOutcome outcome = objects.Open();
  EXPECT_FALSE(outcome.opened);
  EXPECT_EQ(outcome.failed_step, row.step);
  EXPECT_EQ(outcome.failure.code, 5u);
  EXPECT_EQ(objects.segment(), nullptr);
  EXPECT_EQ(objects.mutex(), nullptr);
  EXPECT_EQ(fake_.open_objects(), 0);
  EXPECT_EQ(fake_.mapped_views(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SegmentObjectsFailureTest,
    ::testing::Values(StepRow{Op::kCreateMapping, AttachStep::kMapping, "mapping"},
                      StepRow{Op::kMapView, AttachStep::kView, "view"},
                      StepRow{Op::kCreateMutex, AttachStep::kMutex, "mutex"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, SegmentObjectsShareTheLibrarysRecordAndCloseInReverse) {
  Init();
  ASSERT_EQ(SetVer(instance_, "seen"), 1);
  {
    SegmentObjects objects(fake_);
    const OpenOutcome outcome = objects.Open();
    ASSERT_TRUE(outcome.opened);
    EXPECT_FALSE(objects.state().created);
    EXPECT_STREQ(objects.segment()->version, "seen");
    EXPECT_EQ(objects.mutex()->Wait(0), platform::WaitOutcome::kAcquired);
    objects.mutex()->Release();
  }
  EXPECT_EQ(fake_.open_objects(), 2);  // the library's mapping and mutex only
  EXPECT_EQ(fake_.mapped_views(), 1);
}

}  // namespace
}  // namespace VuVezodEduVer::testing
