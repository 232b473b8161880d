#include "segment/attach.h"

namespace VuVezodEduVer {

bool AttachSegment(SegmentAccess& access) {
  LibraryState& state = access.state;
  platform::Platform& platform = access.platform;
  AttachFailure& failure = access.last_failure;
  failure = AttachFailure{};

  const platform::OpenResult mapping =
      platform.CreateNamedMapping(kMappingName, kSegmentSize);
  if (mapping.handle == nullptr) {
    failure.failure = mapping.failure;
    DebugTrace(platform, failure.trace, VVE_WIDE("CreateFileMapping fail: 0x%08x\n"),
               mapping.failure.code);
    return false;
  }
  state.mapping = mapping.handle;

  const platform::ViewResult view = platform.MapView(state.mapping, kSegmentSize);
  if (view.address == nullptr) {
    failure.failure = view.failure;
    DebugTrace(platform, failure.trace, VVE_WIDE("MapViewOfFile fail: 0x%08x\n"),
               view.failure.code);
    return false;
  }
  state.view = static_cast<SharedSegment*>(view.address);
  // A new mapping is all zeros from the platform, before any other process
  // can open it. Filling it here would race with a process that attached
  // and published in between, so nothing is written: no initialisation ever
  // erases a stored value.

  const platform::OpenResult mutex = platform.CreateNamedMutex(kMutexName);
  if (mutex.handle == nullptr) {
    failure.failure = mutex.failure;
    constexpr const WideChar* kLine = VVE_WIDE("DeVavoDidid fail:\n");
    platform.DebugOutput(kLine);
    KeepLine(kLine, failure.trace);
    return false;
  }
  state.mutex = mutex.handle;
  return true;
}

void DetachSegment(SegmentAccess& access) {
  LibraryState& state = access.state;
  if (state.mutex != nullptr) {
    access.platform.Close(state.mutex);
    state.mutex = nullptr;
  }
  if (state.view != nullptr) {
    access.platform.UnmapView(state.view);
    state.view = nullptr;
  }
  if (state.mapping != nullptr) {
    access.platform.Close(state.mapping);
    state.mapping = nullptr;
  }
}

}  // namespace VuVezodEduVer
