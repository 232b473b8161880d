#include "library/share_mem.h"

#include <mutex>

#include "segment/attach.h"

namespace VuVezodEduVer {

int InitShareMem(Instance& instance) {
  std::unique_lock guard(instance.guard);
  if (instance.state.mapping != nullptr) return 0;
  if (!AttachSegment(instance)) return 0;
  RegisterCommands(instance.commands);
  return 1;
}

void ExitShareMem(Instance& instance) {
  std::unique_lock guard(instance.guard);
  DetachSegment(instance);
}

}  // namespace VuVezodEduVer
