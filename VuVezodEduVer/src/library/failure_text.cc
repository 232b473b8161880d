#include "library/failure_text.h"

#include <cstring>
#include <string_view>

#include "common/utf8.h"

namespace VuVezodEduVer {

namespace {

// The longest text: every code unit of the line as three bytes, ": ", the
// detail.
constexpr std::size_t kLongestText = kTraceLineSize * 3 + 2 + platform::kFailureDetailSize;

class Appender {
 public:
  Appender& operator+=(char c) {
    if (length_ < sizeof buffer_) buffer_[length_++] = c;
    return *this;
  }
  std::string_view text() const { return {buffer_, length_}; }

 private:
  char buffer_[kLongestText];
  std::size_t length_ = 0;
};

}  // namespace

std::size_t WriteFailureText(const AttachFailure& failure, char* out, std::size_t capacity) {
  WideView line(failure.trace);
  while (!line.empty() && line.back() == WideChar('\n')) line.remove_suffix(1);
  const std::string_view detail(failure.failure.detail);

  Appender text;
  AppendUtf16AsUtf8(text, line);
  if (!line.empty() && !detail.empty()) {
    if (line.back() != WideChar(':')) text += ':';
    text += ' ';
  }
  for (const char c : detail) text += c;

  const std::string_view full = text.text();
  if (out != nullptr && capacity > 0) {
    const std::size_t written = WholeUtf8Length(full.substr(0, capacity - 1));
    std::memcpy(out, full.data(), written);
    out[written] = '\0';
  }
  return full.size();
}

}  // namespace VuVezodEduVer
