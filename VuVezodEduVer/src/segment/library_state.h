// The process's hold on the shared world, between InitShareMem and
// ExitShareMem.
#ifndef VUVEZODEDUVER_SEGMENT_LIBRARY_STATE_H_
#define VUVEZODEDUVER_SEGMENT_LIBRARY_STATE_H_

#include <type_traits>

#include "platform/platform.h"
#include "segment/change_board.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

// Pointers to the objects that their owners (segment_objects.h) hold, so
// that the in-process guard can copy it word by word. Set in the order
// mapping, view, mutex and cleared in the reverse order, so a held mutex
// implies a mapped view: the mutex is the readiness test.
struct LibraryState {
  platform::RollbackJournal* journal = nullptr;  // the mutex's, where kept
  platform::Mutex* mutex = nullptr;
  SharedSegment* view = nullptr;
  platform::Mapping* mapping = nullptr;
  // Opened after the mutex and closed before it; none (a board that counts
  // for nobody, change_board.h) where the platform offers none or it could
  // not be opened: the values are shared all the same, but nobody in this
  // process can follow their changes.
  HeldBoard changes;
  // The opening made the mapping: no process held it, every value is empty.
  bool created = false;
};

static_assert(std::is_trivially_copyable_v<LibraryState>);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_LIBRARY_STATE_H_
