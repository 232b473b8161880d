// The failure lines of InitShareMem, for a debugger or another listener.
#ifndef VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_
#define VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_

#include <cstddef>

#include "platform/platform.h"

namespace VuVezodEduVer {

inline constexpr std::size_t kTraceBufferSize = 4096;

// Formats into a fixed buffer on the stack (nothing is allocated), always
// terminated within it, and sends the text alone: no prefix, level or time.
void DebugTrace(platform::Platform& platform, const platform::WideChar* format,
                ...);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_
