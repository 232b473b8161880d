// The C interface with arbitrary lengths, null pointers and capacities from
// 0 to VVE_ANSWER_MAX, side by side with the C++ calls on a second instance
// (a second in-memory platform) that gets the same texts. Every C setter
// gives the C++ result, or 0 for a refused null pointer, and leaves the two
// segments byte for byte alike. The C command gives the C++ code and answer
// when the answer fits; VVE_ANSWER_TOO_SMALL with the answer's length and an
// untouched buffer when it does not; 3 with a zero length and an untouched
// buffer when the C++ call answers 3. Nothing is ever written past the
// capacity, and refused arguments touch nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "VuVezodEduVer_c.h"
#include "fuzz_support.h"
#include "library/c_interface.h"
#include "publish/setters.h"

namespace VuVezodEduVer::fuzz {
namespace {

namespace ci = c_interface;

constexpr std::uint16_t kUntouched = 0xA5A5;
constexpr std::size_t kLongestText = 1100;  // past every limit

class Pair {
 public:
  static Pair& Get() {
    static Pair pair;
    return pair;
  }
  Instance& c() { return c_; }
  Instance& cpp() { return cpp_; }
  bool SameSegments() {
    return std::memcmp(c_platform_.MappingBytes(kMappingName),
                       cpp_platform_.MappingBytes(kMappingName), VVE_RECORD_SIZE) == 0;
  }
  void Clear() {
    std::memset(c_platform_.MappingBytes(kMappingName), 0, VVE_RECORD_SIZE);
    std::memset(cpp_platform_.MappingBytes(kMappingName), 0, VVE_RECORD_SIZE);
  }

 private:
  Pair() {
    Require(ci::InitShareMem(c_) == 1 && InitShareMem(cpp_) == 1, "both initialise");
  }

  platform::FaultPlatform c_platform_, cpp_platform_;
  Instance c_{c_platform_, c_platform_.codec()}, cpp_{cpp_platform_, cpp_platform_.codec()};
};

// A text the C call gets as a pointer (null when asked) and a length that
// the input chooses; what the C++ call gets in its place.
struct CText {
  std::string bytes;
  bool null = false;
  const char* data() const { return null ? nullptr : bytes.data(); }
  std::size_t size() const { return bytes.size(); }
};

CText TakeText(FuzzedDataProvider& input) {
  CText text;
  text.null = input.ConsumeIntegralInRange(0, 7) == 0;
  text.bytes = input.ConsumeRandomLengthString(kLongestText);
  return text;
}

bool Refused(std::initializer_list<const CText*> texts) {
  for (const CText* t : texts) {
    if (t->null && t->size() != 0) return true;
  }
  return false;
}

void CheckSetter(Pair& pair, FuzzedDataProvider& input, int which) {
  const CText a = TakeText(input), b = TakeText(input), c = TakeText(input);
  int c_result = 0, cpp_result = 0;
  switch (which) {
    case 0:
      c_result = ci::SetVer(pair.c(), a.data(), a.size());
      if (!Refused({&a})) cpp_result = SetVer(pair.cpp(), a.bytes);
      break;
    case 1:
      c_result = ci::SetUserState(pair.c(), a.data(), a.size());
      if (!Refused({&a})) cpp_result = SetUserState(pair.cpp(), a.bytes);
      break;
    case 2:
      c_result = ci::SetConfig(pair.c(), a.data(), a.size(), b.data(), b.size(), c.data(),
                               c.size());
      if (!Refused({&a, &b, &c})) cpp_result = SetConfig(pair.cpp(), a.bytes, b.bytes, c.bytes);
      break;
    default: {
      const int on = input.ConsumeIntegral<int>();
      c_result = ci::SetOpenChargeSong(pair.c(), on);
      cpp_result = SetOpenChargeSong(pair.cpp(), on);
    }
  }
  Require(c_result == cpp_result, "a C setter gives the C++ result, or 0 for a null text");
  Require(pair.SameSegments(), "the C and the C++ setters leave the same bytes");
}

void CheckCommand(Pair& pair, FuzzedDataProvider& input) {
  const std::size_t capacity = input.ConsumeIntegralInRange<std::size_t>(0, VVE_ANSWER_MAX);
  const int pointers = input.ConsumeIntegralInRange(0, 15);  // which ones are null
  const bool null_command = pointers == 1, null_answer = pointers == 2,
             null_length = pointers == 3;
  const std::string bytes = input.ConsumeRandomLengthString(4096);
  const WideText command = WideFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size());

  std::vector<std::uint16_t> buffer(capacity + 8, kUntouched);  // 8 units of guard
  std::size_t length = 12345;
  const std::uint32_t code = ci::GetDataByCmd(
      pair.c(), null_command ? nullptr : reinterpret_cast<const std::uint16_t*>(command.data()),
      command.size(), null_answer ? nullptr : buffer.data(), capacity,
      null_length ? nullptr : &length);
  const auto untouched_from = [&](std::size_t from) {
    return std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(from), buffer.end(),
                       [](std::uint16_t u) { return u == kUntouched; });
  };
  Require(untouched_from(capacity), "nothing is written past the capacity");

  if (null_length || (null_command && !command.empty()) || (null_answer && capacity != 0)) {
    Require(code == VVE_NOT_ANSWERED && untouched_from(0) && length == 12345,
            "refused arguments give 3 and touch nothing");
    return;
  }
  WideText answer;
  const std::uint32_t cpp_code =
      GetDataByCmd(pair.cpp(), null_command ? WideText() : command, answer);
  if (cpp_code == VVE_NOT_ANSWERED) {
    Require(code == VVE_NOT_ANSWERED && length == 0 && untouched_from(0),
            "3 writes nothing and gives a zero length");
  } else if (answer.size() + 1 > capacity) {
    Require(code == VVE_ANSWER_TOO_SMALL && length == answer.size() && untouched_from(0),
            "an answer that does not fit: its length, nothing written");
    Require(answer.size() < VVE_ANSWER_MAX, "every answer fits VVE_ANSWER_MAX");
  } else {
    Require(code == cpp_code && length == answer.size(), "the C++ code and length");
    Require(std::equal(answer.begin(), answer.end(), buffer.begin()) && buffer[length] == 0,
            "the C++ answer, terminated");
    Require(untouched_from(length + 1), "nothing is written past the terminator");
  }
}

void CheckLastFailure(Pair& pair, FuzzedDataProvider& input) {
  const std::size_t capacity = input.ConsumeIntegralInRange<std::size_t>(0, 64);
  std::vector<char> text(capacity + 8, 'g');
  Require(ci::LastFailure(pair.c(), capacity == 0 ? nullptr : text.data(), capacity) == 0,
          "nothing failed since the successful initialisation");
  Require(capacity == 0 || text[0] == '\0', "the empty text is written terminated");
  Require(std::all_of(text.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(capacity, 1)),
                      text.end(), [](char c) { return c == 'g'; }),
          "nothing is written past the terminator");
}

void CheckInput(const std::uint8_t* data, std::size_t size) {
  static Pair& pair = Pair::Get();
  pair.Clear();
  FuzzedDataProvider input(data, size);
  while (input.remaining_bytes() > 0) {
    const int op = input.ConsumeIntegralInRange(0, 5);
    if (op <= 3) {
      CheckSetter(pair, input, op);
    } else if (op == 4) {
      CheckCommand(pair, input);
    } else {
      CheckLastFailure(pair, input);
    }
  }
}

}  // namespace
}  // namespace VuVezodEduVer::fuzz

VVE_FUZZ_TARGET(VuVezodEduVer::fuzz::CheckInput)
