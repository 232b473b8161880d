#include "library/c_interface.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "VuVezodEduVer_c.h"
#include "command/fetch.h"
#include "command/text_conversion.h"
#include "common/text_helpers.h"
#include "common/utf8.h"
#include "segment/change_wait.h"
#include "library/failure_text.h"
#include "library/share_mem.h"
#include "publish/utf8_setters.h"
#include "publish/setters.h"

namespace VuVezodEduVer::c_interface {

namespace {

// Whether bytes and a length describe a text: a null pointer with a nonzero
// length does not, and the calls refuse it. Tested on the caller's own
// arguments, so that the texts reach the core in registers.
bool DescribesText(const char* bytes, std::size_t length) {
  return bytes != nullptr || length == 0;
}

// Writes the answer and its terminating zero into out[0..capacity) if they
// fit, nothing otherwise, and returns the call's result. The decoding goes
// straight into the caller's buffer when it has room for any decoding of
// the fetched bytes, else into one on the stack to learn whether it fits. A
// text that cannot be decoded is not answered, and nothing is written.
std::uint32_t Deliver(platform::CodePageCodec& codec, const FetchedAnswer& fetched,
                      std::uint16_t* out, std::size_t capacity, std::size_t* length) {
  WideChar* const direct = reinterpret_cast<WideChar*>(out);
  if (capacity > fetched.size) {
    *length = DecodeText(codec, fetched.text(), fetched.code_page, direct);
    if (*length == kNotDecoded) return VVE_NOT_ANSWERED;
    direct[*length] = 0;
    return fetched.code;
  }
  WideChar decoded[kLongestAnswer];
  *length = DecodeText(codec, fetched.text(), fetched.code_page, decoded);
  if (*length == kNotDecoded) return VVE_NOT_ANSWERED;
  if (*length + 1 > capacity) return VVE_ANSWER_TOO_SMALL;
  std::copy(decoded, decoded + *length, direct);
  direct[*length] = 0;
  return fetched.code;
}

static_assert(sizeof(WideChar) == sizeof(std::uint16_t));

// Writes `text` and a terminating zero into out[0..capacity), cut at a
// character boundary to fit; nothing when `out` is null or `capacity` 0.
void WriteCut(std::string_view text, char* out, std::size_t capacity) {
  if (out == nullptr || capacity == 0) return;
  const std::size_t written = WholeUtf8Length(text.substr(0, capacity - 1));
  std::memcpy(out, text.data(), written);
  out[written] = '\0';
}

// The same as UTF-8, with the room counted in bytes.
std::uint32_t DeliverUtf8(platform::CodePageCodec& codec, const FetchedAnswer& fetched,
                          char* out, std::size_t capacity, std::size_t* length) {
  if (capacity > Utf8Room(fetched.size)) {
    *length = DecodeTextToUtf8(codec, fetched.text(), fetched.code_page, out);
    if (*length == kNotDecoded) return VVE_NOT_ANSWERED;
    out[*length] = '\0';
    return fetched.code;
  }
  char decoded[Utf8Room(kLongestAnswer)];
  *length = DecodeTextToUtf8(codec, fetched.text(), fetched.code_page, decoded);
  if (*length == kNotDecoded) return VVE_NOT_ANSWERED;
  if (*length + 1 > capacity) return VVE_ANSWER_TOO_SMALL;
  std::memcpy(out, decoded, *length);
  out[*length] = '\0';
  return fetched.code;
}

// The buffer rules of both query calls: a null pointer where a length or a
// capacity says there is text is refused at once.
bool Usable(const void* command, std::size_t command_length, const void* answer,
            std::size_t answer_capacity, const std::size_t* answer_length) {
  return answer_length != nullptr && (command != nullptr || command_length == 0) &&
         (answer != nullptr || answer_capacity == 0);
}

// Marks a query's body, which Contained wraps, to be compiled into the
// query itself: as a function of its own it would read each of the caller's
// arguments back through the closure, stored and reloaded.
#define VVE_INLINED __attribute__((always_inline))

// The call's result, or `failure` when anything inside throws.
template <typename Result, typename Call>
VVE_INLINED inline Result Contained(Result failure, Call call) noexcept {
  try {
    return call();
  } catch (...) {
    return failure;
  }
}

// Calls a setter of one text with the caller's bytes and length: 0, with
// nothing stored, for a pair that describes no text.
template <typename Setter>
int CallSetter(const char* bytes, std::size_t length, Setter set) noexcept {
  if (!DescribesText(bytes, length)) return 0;
  return Contained(0, [&] { return set(std::string_view(bytes, length)); });
}

// The same for a configuration entry's section, key and value.
template <typename Setter>
int CallConfigSetter(const char* section, std::size_t section_length, const char* key,
                     std::size_t key_length, const char* value, std::size_t value_length,
                     Setter set) noexcept {
  if (!DescribesText(section, section_length) || !DescribesText(key, key_length) ||
      !DescribesText(value, value_length)) {
    return 0;
  }
  return Contained(0, [&] {
    return set(std::string_view(section, section_length), std::string_view(key, key_length),
               std::string_view(value, value_length));
  });
}

}  // namespace

int InitShareMem(Instance& instance) noexcept {
  // Attaching allocates nothing but what the platform may use to report a
  // failure; whatever throws, InitShareMem has given back what it opened.
  return Contained(0, [&] { return VuVezodEduVer::InitShareMem(instance); });
}

void ExitShareMem(Instance& instance) noexcept {
  // Only the in-process guard's own lock can throw; then nothing was released.
  Contained(0, [&] {
    VuVezodEduVer::ExitShareMem(instance);
    return 0;
  });
}

int SetVer(Instance& instance, const char* bytes, std::size_t length) noexcept {
  return CallSetter(bytes, length, [&](std::string_view text) {
    return VuVezodEduVer::SetVer(instance, text);
  });
}

int SetUserState(Instance& instance, const char* bytes, std::size_t length) noexcept {
  return CallSetter(bytes, length, [&](std::string_view text) {
    return VuVezodEduVer::SetUserState(instance, text);
  });
}

int SetOpenChargeSong(Instance& instance, int on) noexcept {
  return Contained(0, [&] { return VuVezodEduVer::SetOpenChargeSong(instance, on); });
}

int SetConfig(Instance& instance, const char* section, std::size_t section_length,
              const char* key, std::size_t key_length, const char* value,
              std::size_t value_length) noexcept {
  return CallConfigSetter(section, section_length, key, key_length, value, value_length,
                          [&](std::string_view s, std::string_view k, std::string_view v) {
                            return VuVezodEduVer::SetConfig(instance, s, k, v);
                          });
}

std::uint32_t GetDataByCmd(Instance& instance, const std::uint16_t* command,
                           std::size_t command_length, std::uint16_t* answer,
                           std::size_t answer_capacity,
                           std::size_t* answer_length) noexcept {
  if (!Usable(command, command_length, answer, answer_capacity, answer_length)) {
    return VVE_NOT_ANSWERED;
  }
  *answer_length = 0;
  // The caller's code units are read as the library's own UTF-16 type of
  // the same size; they are never written through it.
  const WideView text(reinterpret_cast<const WideChar*>(command), command_length);
  const std::uint32_t result = Contained(VVE_NOT_ANSWERED, [&]() VVE_INLINED {
    const FetchedAnswer fetched = FetchAnswer(instance, text);
    if (fetched.code == VVE_NOT_ANSWERED) return VVE_NOT_ANSWERED;
    return Deliver(instance.codec, fetched, answer, answer_capacity, answer_length);
  });
  if (result == VVE_NOT_ANSWERED) *answer_length = 0;
  return result;
}

std::uint32_t QueryUtf8(Instance& instance, const char* command, std::size_t command_length,
                        char* answer, std::size_t answer_capacity,
                        std::size_t* answer_length) noexcept {
  if (!Usable(command, command_length, answer, answer_capacity, answer_length)) {
    return VVE_NOT_ANSWERED;
  }
  *answer_length = 0;
  const std::uint32_t result = Contained(VVE_NOT_ANSWERED, [&] {
    const std::string_view text(command, command_length);
    // The usual command is ASCII, tested eight bytes at a time.
    if (!IsAscii(text) && !IsUtf8(text)) return VVE_NOT_ANSWERED;
    const FetchedAnswer fetched = FetchAnswer(instance, text);
    if (fetched.code == VVE_NOT_ANSWERED) return VVE_NOT_ANSWERED;
    return DeliverUtf8(instance.codec, fetched, answer, answer_capacity, answer_length);
  });
  if (result == VVE_NOT_ANSWERED) *answer_length = 0;
  return result;
}

std::size_t LastFailure(Instance& instance, char* text, std::size_t capacity) noexcept {
  return Contained(std::size_t{0}, [&] {
    // While InitShareMem or ExitShareMem changes it there is none to give.
    const CallScope call(instance.guard);
    if (!call.entered()) return std::size_t{0};
    const std::size_t length = WriteFailureText(instance.last_failure, text, capacity);
    if (call.current()) return length;
    // Changed while it was read: it holds nothing of what a call can trust.
    if (text != nullptr && capacity != 0) text[0] = '\0';
    return std::size_t{0};
  });
}

int SetVerUtf8(Instance& instance, const char* utf8, std::size_t length) noexcept {
  return CallSetter(utf8, length, [&](std::string_view text) {
    return VuVezodEduVer::SetVerUtf8(instance, text);
  });
}

int SetUserStateUtf8(Instance& instance, const char* utf8, std::size_t length) noexcept {
  return CallSetter(utf8, length, [&](std::string_view text) {
    return VuVezodEduVer::SetUserStateUtf8(instance, text);
  });
}

int SetConfigUtf8(Instance& instance, const char* section, std::size_t section_length,
                  const char* key, std::size_t key_length, const char* value,
                  std::size_t value_length) noexcept {
  return CallConfigSetter(section, section_length, key, key_length, value, value_length,
                          [&](std::string_view s, std::string_view k, std::string_view v) {
                            return VuVezodEduVer::SetConfigUtf8(instance, s, k, v);
                          });
}

int Acquire(Instance& instance) noexcept {
  return Contained(0, [&] { return VuVezodEduVer::Acquire(instance); });
}

void Release(Instance& instance) noexcept {
  Contained(0, [&] {
    VuVezodEduVer::Release(instance);
    return 0;
  });
}

int SegmentWasNew(Instance& instance) noexcept { return VuVezodEduVer::SegmentWasNew(instance); }

int SegmentStatus(Instance& instance) noexcept { return VuVezodEduVer::SegmentStatus(instance); }

std::uint64_t Generation(Instance& instance) noexcept { return VuVezodEduVer::Generation(instance); }

int WaitForChange(Instance& instance, std::uint64_t* generation, std::uint32_t timeout_ms) noexcept {
  return VuVezodEduVer::WaitForChange(instance, generation, timeout_ms);
}

int ReadRecord(Instance& instance, void* out, std::size_t size) noexcept {
  return Contained(0, [&] { return FetchRecord(instance, out, size); });
}

std::uint32_t ObjectDirectory(Instance& instance, char* path, std::size_t path_capacity,
                              char* reason, std::size_t reason_capacity) noexcept {
  platform::ObjectPlace place;
  {
    // The held objects' place; while InitShareMem or ExitShareMem changes
    // them, and when none is held, where the next opening looks.
    const CallScope call(instance.guard);
    const platform::Mapping* mapping = call.entered() ? call.state().mapping : nullptr;
    place = mapping != nullptr ? mapping->Place() : instance.platform.PlaceOfObjects();
  }
  WriteCut(place.path, path, path_capacity);
  WriteCut(place.reason, reason, reason_capacity);
  return place.failure.code;
}

int LastFailureStep(Instance& instance, std::uint32_t* code) noexcept {
  const CallScope call(instance.guard);
  if (!call.entered() || instance.last_failure.trace[0] == 0) return 0;
  const std::uint32_t failure_code = instance.last_failure.failure.code;
  const int step = static_cast<int>(instance.last_failure.step);
  if (!call.current()) return 0;  // changed while it was read
  if (code != nullptr) *code = failure_code;
  return step;
}

int CodePage(Instance& instance) noexcept {
  const int code_page = instance.code_page.load(std::memory_order_relaxed);
  return code_page < 0 ? 0 : code_page;
}

}  // namespace VuVezodEduVer::c_interface
