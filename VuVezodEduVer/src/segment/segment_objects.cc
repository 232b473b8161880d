#include "segment/segment_objects.h"

#include <atomic>
#include <new>
#include <utility>

#include "segment/change_board.h"

namespace VuVezodEduVer {

namespace {

void OpenChangeBoard(platform::Platform& platform, HeldObjects& held, LibraryState& state) {
  state.changes = HeldBoard{&UncountedBoard(), nullptr};
  platform::Opened<platform::WakeMapping> board =
      platform.CreateChangeBoard(kChangeBoardName, kChangeBoardSize, held.mapping.get());
  if (board.object == nullptr) return;
  const platform::ViewResult view = board.object->MapView(kChangeBoardSize);
  if (view.address == nullptr) return;
  held.changes = std::move(board.object);
  state.changes = HeldBoard{static_cast<ChangeBoard*>(view.address), held.changes.get()};
}

// Objects kept for the life of the process, where it can still reach them.
struct KeptObjects {
  HeldObjects objects;
  KeptObjects* next;
};
std::atomic<KeptObjects*> g_kept{nullptr};

}  // namespace

void HeldObjects::Keep() {
  auto* kept = new (std::nothrow) KeptObjects{std::move(*this), nullptr};
  if (kept == nullptr) {
    // Out of memory: kept all the same, unreachable.
    static_cast<void>(changes.release());
    static_cast<void>(mutex.release());
    static_cast<void>(mapping.release());
    return;
  }
  kept->next = g_kept.load();
  while (!g_kept.compare_exchange_weak(kept->next, kept)) {
  }
}

OpenOutcome OpenObjects(platform::Platform& platform, HeldObjects& held, LibraryState& state) {
  OpenOutcome outcome;
  platform::Opened<platform::Mapping> mapping =
      platform.CreateNamedMapping(kMappingName, VVE_RECORD_SIZE);
  if (mapping.object == nullptr) {
    outcome.failed_step = AttachStep::kMapping;
    outcome.failure = mapping.failure;
    return outcome;
  }
  held.mapping = std::move(mapping.object);
  state.mapping = held.mapping.get();
  state.created = !mapping.existed;

  const platform::ViewResult view = held.mapping->MapView(VVE_RECORD_SIZE);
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

  platform::Opened<platform::Mutex> mutex =
      platform.CreateNamedMutex(kMutexName, held.mapping.get());
  if (mutex.object == nullptr) {
    outcome.failed_step = AttachStep::kMutex;
    outcome.failure = mutex.failure;
    return outcome;
  }
  held.mutex = std::move(mutex.object);
  state.mutex = held.mutex.get();
  state.journal = held.mutex->Journal();
  outcome.opened = true;
  OpenChangeBoard(platform, held, state);
  return outcome;
}

OpenOutcome SegmentObjects::Open() {
  const OpenOutcome outcome = OpenObjects(platform_, held_, state_);
  if (!outcome.opened) Close();
  return outcome;
}

}  // namespace VuVezodEduVer
