#include "segment/attach.h"

#include "segment/segment_objects.h"

namespace VuVezodEduVer {

bool AttachSegment(platform::Platform& platform, LibraryState& state,
                   AttachFailure& failure) {
  failure = AttachFailure{};
  const OpenOutcome outcome = OpenObjects(platform, state);
  if (outcome.opened) return true;

  failure.failure = outcome.failure;
  failure.step = outcome.failed_step;
  switch (outcome.failed_step) {
    case AttachStep::kMapping:
      DebugTrace(platform, failure.trace, VVE_WIDE("CreateFileMapping fail: 0x%08x\n"),
                 outcome.failure.code);
      break;
    case AttachStep::kView:
      DebugTrace(platform, failure.trace, VVE_WIDE("MapViewOfFile fail: 0x%08x\n"),
                 outcome.failure.code);
      break;
    case AttachStep::kMutex: {
      constexpr const WideChar* kLine = VVE_WIDE("DeVavoDidid fail:\n");
      platform.DebugOutput(kLine);
      KeepLine(kLine, failure.trace);
      break;
    }
  }
  return false;
}

}  // namespace VuVezodEduVer
