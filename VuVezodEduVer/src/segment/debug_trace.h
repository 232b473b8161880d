// The failure lines of InitShareMem, for a debugger or another listener.
#ifndef VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_
#define VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_

#include <cstddef>

#include "platform/platform.h"

namespace VuVezodEduVer {

inline constexpr std::size_t kTraceBufferSize = 4096;

using TraceLine = platform::WideChar[kTraceBufferSize];

// Formats into the caller's fixed buffer (nothing is allocated), always
// terminated within it, and sends the text alone: no prefix, level or time.
// The line stays in `line` for the caller.
void DebugTrace(platform::Platform& platform, TraceLine& line,
                const platform::WideChar* format, ...);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_
