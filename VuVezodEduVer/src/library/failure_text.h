// Why the last failed InitShareMem of an instance failed, kept as UTF-8 in a
// fixed buffer, so that recording and reading it never allocate.
#ifndef VUVEZODEDUVER_LIBRARY_FAILURE_TEXT_H_
#define VUVEZODEDUVER_LIBRARY_FAILURE_TEXT_H_

#include <cstddef>
#include <string_view>

#include "common/wide_text.h"

namespace VuVezodEduVer {

class FailureText {
 public:
  static constexpr std::size_t kCapacity = 1024;  // bytes, terminator included

  void Clear() { length_ = 0; }

  // The trace line without its line feed and, when there is one, the
  // platform's detail after it. A text longer than the buffer is cut.
  void Set(WideView trace_line, std::string_view detail);

  std::string_view text() const { return {text_, length_}; }

  // Writes the text and a terminating zero into out[0..capacity), cut at a
  // character boundary to fit (nothing when out is null or capacity is 0);
  // returns the text's full length.
  std::size_t CopyTo(char* out, std::size_t capacity) const;

 private:
  char text_[kCapacity];
  std::size_t length_ = 0;
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_FAILURE_TEXT_H_
