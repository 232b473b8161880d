#include "platform/failure.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/utf8.h"

namespace VuVezodEduVer::platform {

namespace {

// Cuts `detail` back to its last whole UTF-8 sequence, for a text that
// vsnprintf cut at the end of the buffer.
void CutToWholeCharacter(char (&detail)[kFailureDetailSize]) {
  const std::size_t end = std::char_traits<char>::length(detail);
  if (end + 1 < kFailureDetailSize) return;
  detail[WholeUtf8Length({detail, end})] = '\0';
}

}  // namespace

Failure MakeFailure(ErrorCode code, const char* format, ...) {
  Failure failure;
  failure.code = code;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(failure.detail, sizeof failure.detail, format, args);
  va_end(args);
  CutToWholeCharacter(failure.detail);
  return failure;
}

Failure ObjectFailure(ErrorCode code, const char* kind, const WideChar* name,
                      const char* note) {
  // The objects' names are ASCII; anything else shows as "?". Made on the
  // stack: a failure is described without allocating.
  char narrow[kFailureDetailSize];
  std::size_t n = 0;
  for (const WideChar* p = name; *p != 0 && n + 1 < sizeof narrow; ++p) {
    narrow[n++] = *p < 0x80 ? static_cast<char>(*p) : '?';
  }
  narrow[n] = '\0';
  return note == nullptr ? MakeFailure(code, "%s \"%s\"", kind, narrow)
                         : MakeFailure(code, "%s \"%s\": %s", kind, narrow, note);
}

}  // namespace VuVezodEduVer::platform
