#include "library/share_mem.h"

#include <chrono>
#include <mutex>
#include <new>

#include "segment/attach.h"
#include "segment/segment_objects.h"

namespace VuVezodEduVer {

namespace {

// Longer than another thread's InitShareMem or ExitShareMem can take: two
// objects' guard waits and the calls in flight.
constexpr std::chrono::milliseconds kChangeWait(3000);

}  // namespace

int InitShareMem(Instance& instance) {
  std::unique_lock changing(instance.changing, std::defer_lock);
  if (!changing.try_lock_for(kChangeWait)) return 0;
  if (instance.state.mapping != nullptr) return 0;

  LibraryState attached;
  AttachFailure failure;
  const bool ready = AttachSegment(instance.platform, attached, failure);
  std::unique_lock guard(instance.guard);
  if (ready) RegisterCommands(instance.commands);
  instance.state = attached;
  instance.last_failure = failure;
  return ready ? 1 : 0;
}

void ExitShareMem(Instance& instance) {
  std::unique_lock changing(instance.changing, std::defer_lock);
  if (!changing.try_lock_for(kChangeWait)) return;
  LibraryState held;
  {
    std::unique_lock guard(instance.guard);
    held = instance.state;
    instance.state = LibraryState{};
  }
  CloseObjects(instance.platform, held);
}

void ForgetInForkedChild(Instance& instance) {
  // Only the forking thread lives on: locks that other threads held are
  // given back by making them anew.
  new (&instance.changing) std::timed_mutex();
  new (&instance.guard) StateGuard();
  CloseObjects(instance.platform, instance.state);
}

}  // namespace VuVezodEduVer
