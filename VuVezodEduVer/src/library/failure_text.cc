#include "library/failure_text.h"

#include <cstring>

#include "common/utf8.h"

namespace VuVezodEduVer {

namespace {

// Takes characters while they fit, keeping room for the terminator.
class Appender {
 public:
  Appender(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  Appender& operator+=(char c) {
    if (length_ + 1 < capacity_) buffer_[length_++] = c;
    return *this;
  }
  std::size_t length() const { return length_; }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

// The length of `text` without a character that its end cuts short.
std::size_t WholeCharacters(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return text.size();
  const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() - (start - 1) < needed ? start - 1 : text.size();
}

}  // namespace

void FailureText::Set(WideView trace_line, std::string_view detail) {
  while (!trace_line.empty() && trace_line.back() == WideChar('\n')) {
    trace_line.remove_suffix(1);
  }
  Appender out(text_, kCapacity);
  AppendUtf16AsUtf8(out, trace_line.data(), trace_line.size());
  if (!trace_line.empty() && !detail.empty()) {
    if (trace_line.back() != WideChar(':')) out += ':';
    out += ' ';
  }
  for (const char c : detail) out += c;
  length_ = WholeCharacters({text_, out.length()});
}

std::size_t FailureText::CopyTo(char* out, std::size_t capacity) const {
  if (out == nullptr || capacity == 0) return length_;
  const std::size_t written = WholeCharacters(text().substr(0, capacity - 1));
  std::memcpy(out, text_, written);
  out[written] = '\0';
  return length_;
}

}  // namespace VuVezodEduVer
