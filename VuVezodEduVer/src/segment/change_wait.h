// Following the record's changes (change_board.h): the generation, the
// bounded wait for another one, and how ExitShareMem gets this process's
// waiters out before it closes the objects.
#ifndef VUVEZODEDUVER_SEGMENT_CHANGE_WAIT_H_
#define VUVEZODEDUVER_SEGMENT_CHANGE_WAIT_H_

#include <cstdint>

#include "segment/instance.h"

namespace VuVezodEduVer {

// A number that differs whenever the record may have changed; 0 when the
// process is not initialised (or holds no change board).
std::uint64_t Generation(Instance& access);

// 1 when the generation differs from *generation, at once or within
// `timeout_ms`; 0 when the time ran out; either way *generation becomes the
// current one. -1 when not initialised, `generation` is null, or the
// process's ExitShareMem ends the wait.
int WaitForChange(Instance& access, std::uint64_t* generation, std::uint32_t timeout_ms);

// Has every waiter of this process return -1, and waits (boundedly) until
// they have; `changing` is held. New waits fail until EndLeaving.
void StopWaiters(Instance& access);
void EndLeaving(Instance& access);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_CHANGE_WAIT_H_
