#include "segment/debug_trace.h"

#include <cstdarg>

namespace VuVezodEduVer {

void DebugTrace(platform::Platform& platform, WideChar (&kept)[kTraceLineSize],
                const platform::WideChar* format, ...) {
  platform::WideChar buffer[kTraceBufferSize];
  buffer[0] = 0;
  std::va_list args;
  va_start(args, format);
  platform.FormatTrace(buffer, kTraceBufferSize - 1, format, args);
  va_end(args);
  buffer[kTraceBufferSize - 1] = 0;
  platform.DebugOutput(buffer);
  KeepLine(buffer, kept);
}

void KeepLine(const platform::WideChar* text, WideChar (&kept)[kTraceLineSize]) {
  std::size_t n = 0;
  for (; n + 1 < kTraceLineSize && text[n] != 0; ++n) kept[n] = text[n];
  kept[n] = 0;
}

}  // namespace VuVezodEduVer
