// The setters with arbitrary texts, in any order, from a fresh segment.
// After every call the segment keeps its shape: reserved words zero, flags
// 0 or 1, every text field ending with a zero byte, the bytes behind the
// one-character texts zero. Only the fields the call addresses change, and
// what they hold is the call's text. A SetConfig pair reads back through
// GetConfig with the same section and key, and a pair GetConfig does not
// know is one that SetConfig leaves alone.
#include <fuzzer/FuzzedDataProvider.h>

#include <initializer_list>
#include <vector>

#include "fuzz_support.h"
#include "publish/setters.h"

namespace VuVezodEduVer::fuzz {
namespace {

using Bytes = std::vector<unsigned char>;

// Twice the 1024 bytes at which SetUserState starts to refuse, so the text setters meet texts they
// take whole as well as texts they must cut or refuse.
constexpr std::size_t kLongestText = 2048;  // past every limit

// Checks what must hold after any mix of calls, so it needs no record of them. CheckInput runs it
// after each call, so a failure here belongs to the call just made.
void CheckShape(const unsigned char* segment) {
  for (const Field word : kReservedWords) {
    Require(WordOf(segment, word) == 0, "reserved words stay zero");
  }
  for (const Field flag : kFlagWords) {
    Require(WordOf(segment, flag) <= 1, "flags are 0 or 1");
  }
  for (const Field text : kTextFields) {
    // With a zero in the last byte, a reader that takes the field as a C string stops inside it
    // even when the text fills the field.
    Require(segment[text.offset + text.width - 1] == 0,
            "every text field ends with a zero byte");
  }
  for (const Field character : {kChargeSong, kOpenImage}) {
    Require(segment[character.offset + 2] == 0 && segment[character.offset + 3] == 0,
            "bytes 2 and 3 of the one-character texts stay zero");
  }
}

// Ranges are half open: a field at offset 8 with width 4 covers 8 to 11, not 12. An empty list
// covers nothing, so ChangedOnlyIn with {} demands that no byte changed at all.
bool Within(std::size_t offset, std::initializer_list<Field> fields) {
  for (const Field f : fields) {
    if (offset >= f.offset && offset < f.offset + f.width) return true;
  }
  return false;
}

// Every byte that differs from `before` lies in one of `fields`.
bool ChangedOnlyIn(const Bytes& before, const unsigned char* after,
                   std::initializer_list<Field> fields) {
  // A byte written with the value it already had counts as unchanged, so storing the same text
  // twice passes with any list.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i] && !Within(i, fields)) return false;
  }
  return true;
}

// The text as the setters read it: up to its first zero byte.
std::string CString(const std::string& text) { return text.c_str(); }

void CheckSetVer(ReadyInstance& ready, const Bytes& before, const std::string& text) {
  Require(SetVer(ready.instance(), text) == 1, "SetVer succeeds");
  Require(ChangedOnlyIn(before, ready.segment(), {kVersion}),
          "SetVer writes only the version");
  // Both cuts apply: 200 bytes without a zero keep 127, while "ab", a zero byte and "cd" keep only
  // "ab".
  Require(
      TextOf(ready.segment(), kVersion) == CString(text).substr(0, kVersion.width - 1),
      "the version is the text's first 127 bytes");
}

void CheckSetUserState(ReadyInstance& ready, const Bytes& before,
                       const std::string& text) {
  const int stored = SetUserState(ready.instance(), text);
  // The limit counts the whole std::string, zero bytes included: 1023 bytes are stored and 1024
  // refused, even when a zero near the front makes the C string short.
  Require(stored == (text.size() < kUserStateLimit ? 1 : 0),
          "SetUserState refuses 1024 bytes or more, and only those");
  // The empty list asks for no change at all; the second half lets a successful call through to
  // the checks below.
  Require(ChangedOnlyIn(before, ready.segment(), {}) || stored == 1,
          "a refused user state writes nothing");
  Require(ChangedOnlyIn(before, ready.segment(), {kUserState}),
          "SetUserState writes only the user state");
  Require(stored == 0 || TextOf(ready.segment(), kUserState) == CString(text),
          "the user state is the text");
}

void CheckSetOpenChargeSong(ReadyInstance& ready, const Bytes& before, int on) {
  Require(SetOpenChargeSong(ready.instance(), on) == 1, "SetOpenChargeSong succeeds");
  Require(ChangedOnlyIn(before, ready.segment(), {kChargeSongSet, kChargeSong}),
          "SetOpenChargeSong writes only its flag and switch");
  Require(WordOf(ready.segment(), kChargeSongSet) == 1, "the charge-song flag is set");
  // Any non-zero number counts as on, negative ones included.
  Require(TextOf(ready.segment(), kChargeSong) == (on != 0 ? "1" : "0"),
          "the charge-song switch is \"1\" or \"0\"");
}

bool Commandable(const std::string& text) {
  // The length 3 keeps the zero byte in the set; without it the string would end there. An '&' or
  // '=' inside a section or key would change how the command in CheckReadBack splits.
  return text.find_first_of(std::string("&=\0", 3)) == std::string::npos;
}

// GetConfig with the same section and key, when they fit in a command.
void CheckReadBack(ReadyInstance& ready, const Bytes& before, const std::string& section,
                   const std::string& key, const std::string& value) {
  if (!Commandable(section) || !Commandable(key) || value.empty()) return;
  const WideText command = VVE_WIDE("GetConfig?section=") + WideFromNarrow(section) +
                           VVE_WIDE("&key=") + WideFromNarrow(key);
  WideText answer;
  const std::uint32_t code = GetDataByCmd(ready.instance(), command, answer);
  // The snapshot dates from ahead of SetConfig, not ahead of the query, so this compares what the
  // two calls make of the same pair.
  if (code == VVE_NOT_ANSWERED) {
    Require(ChangedOnlyIn(before, ready.segment(), {}),
            "a pair GetConfig does not know is one SetConfig leaves alone");
    return;
  }
  Require(code == 1, "GetConfig answers a pair it knows");
  // Two answers pass because the image switch keeps one byte and the other fields the text: "10"
  // may read back as "10" or as "1".
  Require(answer == ready.Decoded(value) || answer == ready.Decoded(value.substr(0, 1)),
          "GetConfig reads back what SetConfig stored under the same pair");
}

// Finds out from the changed bytes which field the pair addressed, instead of repeating the
// library's matching of section and key, then lets CheckReadBack ask for the value through the
// same pair.
void CheckSetConfig(ReadyInstance& ready, const Bytes& before, const std::string& section,
                    const std::string& key, const std::string& value) {
  const int stored = SetConfig(ready.instance(), section, key, value);
  Require(stored == (value.size() < kConfigValueLimit ? 1 : 0),
          "SetConfig refuses values of 128 bytes or more, and only those");
  const unsigned char* segment = ready.segment();
  if (stored == 0) {
    Require(ChangedOnlyIn(before, segment, {}), "a refused value writes nothing");
    return;
  }
  // True at once when nothing changed: the pair addresses no field, or its field already held this
  // value. The field checks below are then skipped.
  bool one_field = ChangedOnlyIn(before, segment, {});
  for (const Field text : {kWebProxyIp, kDns1, kDns2, kDns3}) {
    if (one_field || !ChangedOnlyIn(before, segment, {text})) continue;
    Require(TextOf(segment, text) == CString(value), "a configuration text is the value");
    one_field = true;
  }
  if (!one_field && ChangedOnlyIn(before, segment, {kOpenImageSet, kOpenImage})) {
    // An empty value is no special case here, since value[0] of an empty const string is the zero
    // byte.
    Require(WordOf(segment, kOpenImageSet) == 1 &&
                segment[kOpenImage.offset] == static_cast<unsigned char>(value[0]),
            "the image switch is the value's first byte, and its flag is set");
    one_field = true;
  }
  // Still false when the changed bytes lie in two configuration fields or outside them all.
  Require(one_field, "SetConfig writes one configuration field at most");
  CheckReadBack(ready, before, section, key, value);
}

void CheckInput(const std::uint8_t* data, std::size_t size) {
  static ReadyInstance& ready = ReadyInstance::Get();
  unsigned char* segment = ready.segment();
  // Starting each input from zeros makes a failing input fail again on its own, whatever ran
  // before it in this process.
  std::fill(segment, segment + VVE_RECORD_SIZE, 0);

  FuzzedDataProvider input(data, size);
  // Each round takes at least the byte that picks the setter, so the loop ends.
  while (input.remaining_bytes() > 0) {
    const Bytes before(segment, segment + VVE_RECORD_SIZE);
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0:
        CheckSetVer(ready, before, input.ConsumeRandomLengthString(kLongestText));
        break;
      case 1:
        CheckSetUserState(ready, before, input.ConsumeRandomLengthString(kLongestText));
        break;
      case 2:
        CheckSetOpenChargeSong(ready, before, input.ConsumeIntegral<int>());
        break;
      default: {
        // Section and key are taken in statements of their own because the order in which call
        // arguments are evaluated is not fixed; the same input must give the same three texts
        // everywhere.
        const std::string section = input.ConsumeRandomLengthString(kLongestText);
        const std::string key = input.ConsumeRandomLengthString(kLongestText);
        CheckSetConfig(ready, before, section, key,
                       input.ConsumeRandomLengthString(kLongestText));
      }
    }
    CheckShape(segment);
  }
}

}  // namespace
}  // namespace VuVezodEduVer::fuzz

VVE_FUZZ_TARGET(VuVezodEduVer::fuzz::CheckInput)
