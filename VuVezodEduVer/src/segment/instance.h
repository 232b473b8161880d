// Everything the library keeps per loaded copy, which every call on the
// shared segment works with: the platform and the code pages' codec, the
// in-process guard, the hold on
// the named objects between InitShareMem and ExitShareMem (library/
// share_mem.cc, the one place that changes it), what the last failed
// attaching left, and the code page. The exported functions use one
// process-wide instance (library/process_instance.h); tests make their own on
// a fault-injecting platform.
#ifndef VUVEZODEDUVER_SEGMENT_INSTANCE_H_
#define VUVEZODEDUVER_SEGMENT_INSTANCE_H_

#include <atomic>

#include "platform/code_page_codec.h"
#include "platform/local_sync.h"
#include "platform/platform.h"
#include "segment/debug_trace.h"
#include "segment/library_state.h"
#include "segment/segment_objects.h"
#include "segment/state_guard.h"

namespace VuVezodEduVer {

// The trace line a failed attaching sent, and the platform's failure behind
// it; all empty (code 0) when the last attaching succeeded or none was made.
struct AttachFailure {
  WideChar trace[kTraceLineSize] = {};
  AttachStep step = AttachStep::kMapping;  // the step that failed, when trace is set
  platform::Failure failure;
};

struct Instance {
  Instance(platform::Platform& p, platform::CodePageCodec& c) : platform(p), codec(c) {}
  Instance(platform::Platform& p, platform::CodePageCodec& c, StateGuard::Ordering ordering)
      : platform(p), codec(c), guard(ordering) {}
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  platform::Platform& platform;
  platform::CodePageCodec& codec;
  // Serialises InitShareMem and ExitShareMem, which hold it across their
  // waits on other processes; calls never take it.
  platform::LocalMutex changing;
  // No call ever meets an object or view that another thread is opening or
  // closing: calls read the state that `guard` publishes, and `state`, the
  // changers' own copy, is written with `changing` held, between the
  // guard's BeginChange and EndChange. `held` owns what `state` points to,
  // and is changed with `changing` held.
  StateGuard guard;
  LibraryState state;
  HeldObjects held;
  AttachFailure last_failure;  // written like `state`
  // The code page of the segment's texts: -1 until the first InitShareMem
  // that succeeds chooses it (command/text_conversion.h), then fixed for the
  // life of the library, so that no call ever probes a converter under the
  // lock.
  std::atomic<int> code_page{-1};
  // The holds on the segment, changed under `changing`: InitShareMem's one,
  // and those that vve_acquire counts (library/share_mem.h).
  bool init_hold = false;
  unsigned long counted_holds = 0;
  // The waits for a change in flight, and whether ExitShareMem is closing
  // the objects, which ends them (segment/change_wait.h).
  std::atomic<int> waiting{0};
  std::atomic<bool> leaving{false};
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_INSTANCE_H_
