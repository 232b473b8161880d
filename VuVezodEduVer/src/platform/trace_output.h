// The debug output of a platform: where the library's trace lines go, for a
// debugger or another listener. The lines are the library's own, formatted
// above the platform (segment/debug_trace.h); a platform only passes them on.
#ifndef VUVEZODEDUVER_PLATFORM_TRACE_OUTPUT_H_
#define VUVEZODEDUVER_PLATFORM_TRACE_OUTPUT_H_

#include "common/wide_text.h"

namespace VuVezodEduVer::platform {

class TraceOutput {
 public:
  // Offers a zero-terminated text to a debugger or another listener.
  virtual void DebugOutput(const WideChar* text) = 0;

 protected:
  ~TraceOutput() = default;
};

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_TRACE_OUTPUT_H_
