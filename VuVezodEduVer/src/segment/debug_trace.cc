#include "segment/debug_trace.h"

#include <cstdarg>

namespace VuVezodEduVer {

void DebugTrace(platform::Platform& platform, TraceLine& buffer,
                const platform::WideChar* format, ...) {
  buffer[0] = 0;
  std::va_list args;
  va_start(args, format);
  platform.FormatTrace(buffer, kTraceBufferSize - 1, format, args);
  va_end(args);
  buffer[kTraceBufferSize - 1] = 0;
  platform.DebugOutput(buffer);
}

}  // namespace VuVezodEduVer
