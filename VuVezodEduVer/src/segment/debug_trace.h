// The failure lines of InitShareMem, for a debugger or another listener:
// formatted here, the same on every platform, and passed to the platform's
// debug output.
#ifndef VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_
#define VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_

#include <cstddef>

#include "platform/failure.h"
#include "platform/trace_output.h"

namespace VuVezodEduVer {

inline constexpr std::size_t kTraceBufferSize = 4096;
// Room for a kept copy of a line; every line of the library fits.
inline constexpr std::size_t kTraceLineSize = 64;

// Writes `format` into `buffer` of `size` code units with each "%08x" in it
// replaced by `code` as exactly eight lowercase hexadecimal digits; what
// does not fit is cut, and the text always ends in a zero within `size`
// (nothing is written when `size` is 0). No other directive is known.
void FormatTraceLine(WideChar* buffer, std::size_t size, const WideChar* format,
                     platform::ErrorCode code);

// Formats `format` with `code` into a fixed buffer on the stack (nothing is
// allocated), sends the text alone (no prefix, level or time) and keeps what
// fits of it, terminated, in `kept`.
void DebugTrace(platform::TraceOutput& output, WideChar (&kept)[kTraceLineSize],
                const WideChar* format, platform::ErrorCode code);

// Keeps what fits of `text`, terminated, in `kept`.
void KeepLine(const WideChar* text, WideChar (&kept)[kTraceLineSize]);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_DEBUG_TRACE_H_
