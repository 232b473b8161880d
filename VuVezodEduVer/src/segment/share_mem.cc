#include "segment/share_mem.h"

#include <mutex>

#include "segment/debug_trace.h"

namespace VuVezodEduVer {

int InitShareMem(Instance& instance) {
  std::unique_lock guard(instance.guard);
  LibraryState& state = instance.state;
  platform::Platform& platform = instance.platform;
  if (state.mapping != nullptr) return 0;

  // The trace line of a failed step is also kept as the reason for the C
  // interface's vve_last_failure.
  TraceLine line;
  const platform::OpenResult mapping =
      platform.CreateNamedMapping(kMappingName, kSegmentSize);
  if (mapping.handle == nullptr) {
    DebugTrace(platform, line, VVE_WIDE("CreateFileMapping fail: 0x%08x\n"),
               mapping.error);
    instance.last_failure.Set(line, {});
    return 0;
  }
  state.mapping = mapping.handle;

  const platform::ViewResult view = platform.MapView(state.mapping, kSegmentSize);
  if (view.address == nullptr) {
    DebugTrace(platform, line, VVE_WIDE("MapViewOfFile fail: 0x%08x\n"), view.error);
    instance.last_failure.Set(line, {});
    return 0;
  }
  state.view = static_cast<SharedSegment*>(view.address);
  // A new mapping is all zeros from the platform, before any other process
  // can open it. Filling it here would race with a process that attached
  // and published in between, so nothing is written: no initialisation ever
  // erases a stored value.

  const platform::OpenResult mutex = platform.CreateNamedMutex(kMutexName);
  if (mutex.handle == nullptr) {
    constexpr const platform::WideChar* kMutexLine = VVE_WIDE("DeVavoDidid fail:\n");
    platform.DebugOutput(kMutexLine);
    instance.last_failure.Set(kMutexLine, {});
    return 0;
  }
  state.mutex = mutex.handle;

  instance.last_failure.Clear();
  RegisterCommands(instance.commands);
  return 1;
}

void ExitShareMem(Instance& instance) {
  std::unique_lock guard(instance.guard);
  LibraryState& state = instance.state;
  if (state.mutex != nullptr) {
    instance.platform.Close(state.mutex);
    state.mutex = nullptr;
  }
  if (state.view != nullptr) {
    instance.platform.UnmapView(state.view);
    state.view = nullptr;
  }
  if (state.mapping != nullptr) {
    instance.platform.Close(state.mapping);
    state.mapping = nullptr;
  }
}

}  // namespace VuVezodEduVer
