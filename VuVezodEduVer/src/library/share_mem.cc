#include "library/share_mem.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

#include "command/text_conversion.h"
#include "segment/debug_trace.h"
#include "segment/change_wait.h"
#include "segment/segment_objects.h"

namespace VuVezodEduVer {

namespace {

// How long a change waits for the calls in flight: each is bounded by the
// segment lock's wait, twice over.
constexpr std::uint32_t kCallsWaitMs = 2 * kLockWaitMs;

// Longer than another thread's InitShareMem or ExitShareMem can take: the
// waits for a change stopped, the calls in flight, and two objects' guard
// waits.
constexpr std::uint64_t kChangeWaitMs = 5000;

// Takes `changing` within kChangeWait. It polls: another thread's
// InitShareMem or ExitShareMem, the only other holder, is rare, and a poll
// is a wait that every thread checker understands. While the process ends,
// a holder that the system stopped never gives it back.
bool TakeChanging(std::unique_lock<platform::LocalMutex>& changing) {
  const std::uint64_t deadline = platform::MonotonicMilliseconds() + kChangeWaitMs;
  while (!changing.try_lock()) {
    if (platform::ProcessEnding() || platform::MonotonicMilliseconds() >= deadline) return false;
    platform::SleepMilliseconds(1);
  }
  return true;
}

// Sets the state that calls see, and the last failure with it when given,
// with `changing` held; false when a call was still in flight (see
// StateGuard::BeginChange). One that outstays the wait sees that the failure
// changed, and gives none.
bool Publish(Instance& instance, const LibraryState& state,
             const AttachFailure* failure = nullptr) {
  const bool drained = instance.guard.BeginChange(kCallsWaitMs);
  if (failure != nullptr) instance.last_failure = *failure;
  instance.state = state;
  instance.guard.Publish(state);
  instance.guard.EndChange();
  return drained;
}

// Into the empty `held` and `state`: mapping, view, mutex; true when all
// three are held. A failed step leaves what it got held, sends its one
// trace line, keeps it with the platform's failure in `failure` and returns
// false. It waits for other processes (each object's guard, bounded by the
// platform), so the caller holds no guard of its own.
bool OpenWithTrace(platform::Platform& platform, HeldObjects& held, LibraryState& state,
                   AttachFailure& failure) {
  failure = AttachFailure{};
  const OpenOutcome outcome = OpenObjects(platform, held, state);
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

// Attaches, with `changing` held, an instance that holds nothing.
int Attach(Instance& instance) {
  // The code page is chosen here, before any lock: a probe may read from
  // disk (the system's code pages, or iconv's modules where the codec has no
  // tables of its own), and no call should do that while other processes
  // wait for the segment; a decoding that loads iconv does so after the lock.
  // The choice is kept only by an attaching that succeeds: one that failed
  // for want of descriptors or memory must not decide for the process's life.
  CodePageChoice choice{instance.code_page.load(std::memory_order_acquire), {}};
  if (choice.code_page == -1) choice = ChooseCodePage(instance.codec);
  if (choice.code_page == 0) {
    AttachFailure failure;
    failure.failure = choice.failure;
    Publish(instance, instance.state, &failure);
    return 0;
  }

  // Out of memory while a failure is being reported (the platform's debug
  // output may allocate) closes what was opened as `held` unwinds, and the
  // failure goes on to the caller.
  HeldObjects held;
  LibraryState attached;
  AttachFailure failure;
  const bool ready = OpenWithTrace(instance.platform, held, attached, failure);
  instance.held = std::move(held);
  if (ready) instance.code_page.store(choice.code_page, std::memory_order_release);
  Publish(instance, attached, &failure);
  return ready ? 1 : 0;
}

// Gives back, with `changing` held, everything the instance holds.
void Detach(Instance& instance) {
  instance.init_hold = false;
  instance.counted_holds = 0;
  // Waits for a change would otherwise keep the guard for their timeout.
  StopWaiters(instance);
  HeldObjects held = std::move(instance.held);
  // A call still in flight after the wait (its thread stopped, or killed by
  // the system) may yet use what it read: that stays open and mapped for the
  // life of the process.
  const bool drained = Publish(instance, LibraryState{});
  EndLeaving(instance);
  if (!drained) held.Keep();
}

}  // namespace

int InitShareMem(Instance& instance) {
  std::unique_lock changing(instance.changing, std::defer_lock);
  if (!TakeChanging(changing)) return 0;
  if (instance.state.mapping != nullptr) return 0;
  const int ready = Attach(instance);
  // What a failed attempt got is held too, until ExitShareMem.
  instance.init_hold = instance.state.mapping != nullptr;
  return ready;
}

void ExitShareMem(Instance& instance) {
  std::unique_lock changing(instance.changing, std::defer_lock);
  if (!TakeChanging(changing)) return;
  Detach(instance);
}

int Acquire(Instance& instance) {
  std::unique_lock changing(instance.changing, std::defer_lock);
  if (!TakeChanging(changing)) return 0;
  if (instance.state.mapping == nullptr) {
    if (Attach(instance) != 1) {
      // Given back: the objects. Kept: the reason, for vve_last_failure.
      Detach(instance);
      return 0;
    }
  } else if (instance.state.mutex == nullptr) {
    return 0;
  }
  ++instance.counted_holds;
  return 1;
}

void Release(Instance& instance) {
  std::unique_lock changing(instance.changing, std::defer_lock);
  if (!TakeChanging(changing)) return;
  if (instance.counted_holds == 0) return;
  if (--instance.counted_holds == 0 && !instance.init_hold) Detach(instance);
}

int SegmentWasNew(Instance& instance) {
  const CallScope call(instance.guard);
  if (!call.entered() || call.state().mutex == nullptr) return -1;
  return call.state().created ? 1 : 0;
}

int SegmentStatus(Instance& instance) {
  const CallScope call(instance.guard);
  if (!call.entered() || call.state().mutex == nullptr) return VVE_SEGMENT_NOT_INITIALISED;
  return call.state().mapping->StillNamed() && call.state().mutex->StillNamed()
             ? VVE_SEGMENT_LINKED
             : VVE_SEGMENT_REMOVED;
}

void ForgetInForkedChild(Instance& instance) {
  // Only the forking thread lives on: locks that other threads held are
  // given back by making them anew.
  new (&instance.changing) platform::LocalMutex();
  new (&instance.guard) StateGuard();
  ForgetOtherThreads();
  instance.state = LibraryState{};
  instance.held.Close();
  instance.init_hold = false;
  instance.counted_holds = 0;
  instance.waiting.store(0);
  instance.leaving.store(false);
}

}  // namespace VuVezodEduVer
