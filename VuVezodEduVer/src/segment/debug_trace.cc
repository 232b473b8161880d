#include "segment/debug_trace.h"

namespace VuVezodEduVer {

void DebugTrace(platform::Platform& platform, WideChar (&kept)[kTraceLineSize],
                const WideChar* format, platform::ErrorCode code) {
  WideChar buffer[kTraceBufferSize];
  platform.FormatTrace(buffer, kTraceBufferSize, format, code);
  platform.DebugOutput(buffer);
  KeepLine(buffer, kept);
}

void KeepLine(const platform::WideChar* text, WideChar (&kept)[kTraceLineSize]) {
  std::size_t n = 0;
  for (; n + 1 < kTraceLineSize && text[n] != 0; ++n) kept[n] = text[n];
  kept[n] = 0;
}

}  // namespace VuVezodEduVer
