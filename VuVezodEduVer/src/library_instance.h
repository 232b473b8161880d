// Everything the library keeps per loaded copy: the platform it runs on, its
// hold on the shared world, the command table, the code-page choice and the
// reason of the last failed initialisation. The
// exported functions use one process-wide instance; tests make their own on
// a fault-injecting platform.
#ifndef VUVEZODEDUVER_LIBRARY_INSTANCE_H_
#define VUVEZODEDUVER_LIBRARY_INSTANCE_H_

#include "command/command_table.h"
#include "command/text_conversion.h"
#include "library/failure_text.h"
#include "platform/platform.h"
#include "segment/library_state.h"
#include "segment/state_guard.h"

namespace VuVezodEduVer {

struct Instance {
  explicit Instance(platform::Platform& p) : platform(p) {}
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  platform::Platform& platform;
  // No call ever meets a handle or view that another thread is opening or
  // closing, nor a command table being filled.
  StateGuard guard;
  LibraryState state;
  CommandTable commands;
  CodePageCache code_page{-1};
  // Why the last failed InitShareMem failed; empty after a success.
  FailureText last_failure;
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_INSTANCE_H_
