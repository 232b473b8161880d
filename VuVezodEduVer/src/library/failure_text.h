// The C interface's account of the last failed attaching: the trace line
// without its line feed and, after it, what the platform knew of the cause.
#ifndef VUVEZODEDUVER_LIBRARY_FAILURE_TEXT_H_
#define VUVEZODEDUVER_LIBRARY_FAILURE_TEXT_H_

#include <cstddef>

#include "segment/instance.h"

namespace VuVezodEduVer {

// Writes the text as UTF-8 and a terminating zero into out[0..capacity), cut
// at a character boundary to fit (nothing when `out` is null or `capacity` is
// 0), and returns its full length; 0 when nothing failed. Allocates nothing.
std::size_t WriteFailureText(const AttachFailure& failure, char* out, std::size_t capacity);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_FAILURE_TEXT_H_
