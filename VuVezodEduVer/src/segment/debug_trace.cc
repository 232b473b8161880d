#include "segment/debug_trace.h"

namespace VuVezodEduVer {

void FormatTraceLine(WideChar* buffer, std::size_t size, const WideChar* format,
                     platform::ErrorCode code) {
  if (size == 0) return;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::size_t out = 0;
  for (const WideChar* p = format; *p != 0 && out + 1 < size; ++p) {
    if (p[0] == '%' && p[1] == '0' && p[2] == '8' && p[3] == 'x') {
      for (int shift = 28; shift >= 0 && out + 1 < size; shift -= 4) {
        buffer[out++] = static_cast<WideChar>(kDigits[(code >> shift) & 0xF]);
      }
      p += 3;
    } else {
      buffer[out++] = *p;
    }
  }
  buffer[out] = 0;
}

void DebugTrace(platform::TraceOutput& output, WideChar (&kept)[kTraceLineSize],
                const WideChar* format, platform::ErrorCode code) {
  WideChar buffer[kTraceBufferSize];
  FormatTraceLine(buffer, kTraceBufferSize, format, code);
  output.DebugOutput(buffer);
  KeepLine(buffer, kept);
}

void KeepLine(const WideChar* text, WideChar (&kept)[kTraceLineSize]) {
  std::size_t n = 0;
  for (; n + 1 < kTraceLineSize && text[n] != 0; ++n) kept[n] = text[n];
  kept[n] = 0;
}

}  // namespace VuVezodEduVer
