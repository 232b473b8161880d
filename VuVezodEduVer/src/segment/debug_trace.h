// The failure lines of InitShareMem, for a debugger or another listener.
#ifndef VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_
#define VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_

#include <cstddef>

#include "platform/platform.h"

namespace VuVezodEduVer {

inline constexpr std::size_t kTraceBufferSize = 4096;
// Room for a kept copy of a line; every line of the library fits.
inline constexpr std::size_t kTraceLineSize = 64;

// Formats `format` with `code` (its one "%08x") into a fixed buffer on the
// stack (nothing is allocated), sends the text alone (no prefix, level or
// time) and keeps what fits of it, terminated, in `kept`.
void DebugTrace(platform::Platform& platform, WideChar (&kept)[kTraceLineSize],
                const WideChar* format, platform::ErrorCode code);

// Keeps what fits of `text`, terminated, in `kept`.
void KeepLine(const platform::WideChar* text, WideChar (&kept)[kTraceLineSize]);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_
