// A failure as the platform saw it, one shape for every implementation: the
// native code, and a short text that the platform fills where it knows more
// (which object, whose owner, which mode). Made once, where the operating
// system reported the error, and kept by value without allocating.
#ifndef VUVEZODEDUVER_PLATFORM_FAILURE_H_
#define VUVEZODEDUVER_PLATFORM_FAILURE_H_

#include <cstddef>
#include <cstdint>

#include "common/wide_text.h"

namespace VuVezodEduVer::platform {

// Native error codes: GetLastError() values on Windows, errno values on POSIX.
using ErrorCode = std::uint32_t;

inline constexpr std::size_t kFailureDetailSize = 320;

struct Failure {
  ErrorCode code = 0;
  // UTF-8, zero-terminated, empty when the platform knows nothing more; a
  // longer text is cut at a character boundary.
  char detail[kFailureDetailSize] = {};
};

// A failure of `code` whose detail is formatted like printf.
Failure MakeFailure(ErrorCode code, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// A failure of `code` on the named object: `<kind> "<name>"`, then `note`
// where given.
Failure ObjectFailure(ErrorCode code, const char* kind, const WideChar* name,
                      const char* note = nullptr);

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_FAILURE_H_
