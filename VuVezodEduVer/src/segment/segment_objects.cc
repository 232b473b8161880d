#include "segment/segment_objects.h"

namespace VuVezodEduVer {

namespace {

void OpenChangeBoard(platform::Platform& platform, LibraryState& state) {
  state.changes = HeldBoard{&UncountedBoard(), nullptr};
  const platform::OpenResult board =
      platform.CreateChangeBoard(kChangeBoardName, kChangeBoardSize, state.mapping);
  if (board.handle == nullptr) return;
  const platform::ViewResult view = platform.MapView(board.handle, kChangeBoardSize);
  if (view.address == nullptr) {
    platform.Close(board.handle);
    return;
  }
  state.changes.handle = board.handle;
  state.changes.board = static_cast<ChangeBoard*>(view.address);
}

}  // namespace

OpenOutcome OpenObjects(platform::Platform& platform, LibraryState& state) {
  OpenOutcome outcome;
  const platform::OpenResult mapping = platform.CreateNamedMapping(kMappingName, VVE_RECORD_SIZE);
  if (mapping.handle == nullptr) {
    outcome.failed_step = AttachStep::kMapping;
    outcome.failure = mapping.failure;
    return outcome;
  }
  state.mapping = mapping.handle;
  state.created = !mapping.existed;

  const platform::ViewResult view = platform.MapView(state.mapping, VVE_RECORD_SIZE);
  if (view.address == nullptr) {
    outcome.failed_step = AttachStep::kView;
    outcome.failure = view.failure;
    return outcome;
  }
  state.view = static_cast<SharedSegment*>(view.address);
  // A new mapping is all zeros from the platform, before any other process
  // can open it. Filling it here would race with a process that attached
  // and wrote in between, so nothing is written: no opening ever erases a
  // stored value.

  const platform::OpenResult mutex = platform.CreateNamedMutex(kMutexName, state.mapping);
  if (mutex.handle == nullptr) {
    outcome.failed_step = AttachStep::kMutex;
    outcome.failure = mutex.failure;
    return outcome;
  }
  state.mutex = mutex.handle;
  state.journal = platform.Journal(mutex.handle);
  outcome.opened = true;
  OpenChangeBoard(platform, state);
  return outcome;
}

void CloseObjects(platform::Platform& platform, LibraryState& state) {
  if (state.changes.handle != nullptr) {
    platform.UnmapView(state.changes.board);
    platform.Close(state.changes.handle);
  }
  state.changes = HeldBoard{};
  state.journal = nullptr;
  if (state.mutex != nullptr) {
    platform.Close(state.mutex);
    state.mutex = nullptr;
  }
  if (state.view != nullptr) {
    platform.UnmapView(state.view);
    state.view = nullptr;
  }
  if (state.mapping != nullptr) {
    platform.Close(state.mapping);
    state.mapping = nullptr;
  }
  state.created = false;
}

OpenOutcome SegmentObjects::Open() {
  const OpenOutcome outcome = OpenObjects(platform_, state_);
  if (!outcome.opened) Close();
  return outcome;
}

}  // namespace VuVezodEduVer
