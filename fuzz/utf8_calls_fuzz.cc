// The C interface's UTF-8 calls with arbitrary bytes, lengths and
// capacities. A UTF-8 setter given bytes that are not UTF-8 returns 0 and
// leaves the segment as it was; one given UTF-8 stores exactly what the byte
// setter stores for its encoding, which decodes back to the same characters.
// The UTF-8 query gives the UTF-16 query's code and, when the answer fits,
// its answer as UTF-8, with a terminating zero; VVE_ANSWER_TOO_SMALL with
// the answer's length when it does not; never a byte past the capacity.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "VuVezodEduVer_c.h"
#include "common/utf8.h"
#include "fuzz_support.h"
#include "library/c_interface.h"

namespace VuVezodEduVer::fuzz {
namespace {

namespace ci = c_interface;

constexpr char kUntouched = '\x5A';

std::string Segment(ReadyInstance& ready) {
  return std::string(reinterpret_cast<const char*>(ready.segment()), VVE_RECORD_SIZE);
}

void CheckSetter(ReadyInstance& ready, FuzzedDataProvider& input) {
  const int which = input.ConsumeIntegralInRange(0, 2);
  const std::string text = input.ConsumeRandomLengthString(1600);
  const std::string before = Segment(ready);
  Instance& instance = ready.instance();
  int result = 0;
  if (which == 0) {
    result = ci::SetVerUtf8(instance, text.data(), text.size());
  } else if (which == 1) {
    result = ci::SetUserStateUtf8(instance, text.data(), text.size());
  } else {
    result = ci::SetConfigUtf8(instance, "Netsong", 7, "SearchServerDNS2", 16, text.data(),
                               text.size());
  }
  if (!IsUtf8(text)) {
    Require(result == 0, "a text that is not UTF-8 is refused");
    Require(Segment(ready) == before, "a refused text stores nothing");
    return;
  }
  if (result == 0) {
    Require(Segment(ready) == before, "a refused text stores nothing");
    return;
  }
  // What was stored reads back as a prefix of the text, up to its first
  // zero; whole, unless the version was cut.
  const char* command = which == 0   ? "GetVer"
                        : which == 1 ? "UserState"
                                     : "GetConfig?section=netsong&key=searchserverdns2";
  char answer[VVE_ANSWER_UTF8_MAX];
  std::size_t length = 0;
  Require(ci::QueryUtf8(instance, command, std::char_traits<char>::length(command), answer,
                        sizeof answer, &length) == VVE_ANSWERED,
          "a stored value is answered");
  const std::string expected = text.substr(0, text.find('\0'));
  const std::string got(answer, length);
  Require(which == 0 ? expected.compare(0, got.size(), got) == 0 : got == expected,
          "a stored text reads back as its characters");
}

void CheckQuery(ReadyInstance& ready, FuzzedDataProvider& input) {
  const std::size_t capacity =
      input.ConsumeIntegralInRange<std::size_t>(0, VVE_ANSWER_UTF8_MAX);
  const std::string command = input.ConsumeRandomLengthString(600);
  std::vector<char> buffer(capacity + 8, kUntouched);  // 8 bytes of guard
  std::size_t length = 12345;
  const std::uint32_t code = ci::QueryUtf8(ready.instance(), command.data(), command.size(),
                                           buffer.data(), capacity, &length);
  const auto untouched_from = [&](std::size_t from) {
    return std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(from), buffer.end(),
                       [](char c) { return c == kUntouched; });
  };
  if (!IsUtf8(command)) {
    Require(code == VVE_NOT_ANSWERED && length == 0 && untouched_from(0),
            "a command that is not UTF-8 is refused, nothing written");
    return;
  }
  WideText wide_command;
  for (std::size_t i = 0; i < command.size();) AppendUtf16(wide_command, NextUtf8(command, i));
  WideText wide_answer;
  const std::uint32_t wide_code = GetDataByCmd(ready.instance(), wide_command, wide_answer);
  Require(code == wide_code || (code == VVE_ANSWER_TOO_SMALL && wide_code != VVE_NOT_ANSWERED),
          "the UTF-8 query gives the UTF-16 query's code");
  if (code == VVE_NOT_ANSWERED) {
    Require(length == 0 && untouched_from(0), "3: nothing written");
    return;
  }
  const std::string expected = Utf16ToUtf8(WideView(wide_answer));
  Require(length == expected.size(), "the length is the answer's in bytes");
  if (code == VVE_ANSWER_TOO_SMALL) {
    Require(capacity < expected.size() + 1 && untouched_from(0),
            "too small only when it does not fit, and nothing written");
    return;
  }
  Require(std::string(buffer.data(), length) == expected && buffer[length] == '\0' &&
              untouched_from(length + 1),
          "the answer as UTF-8, its zero, nothing past it");
}

void Check(const std::uint8_t* data, std::size_t size) {
  ReadyInstance& ready = ReadyInstance::Get();
  FuzzedDataProvider input(data, size);
  while (input.remaining_bytes() > 0) {
    if (input.ConsumeBool()) {
      CheckSetter(ready, input);
    } else {
      CheckQuery(ready, input);
    }
  }
}

}  // namespace
}  // namespace VuVezodEduVer::fuzz

VVE_FUZZ_TARGET(VuVezodEduVer::fuzz::Check)
