// GetDataByCmd with arbitrary command text on a ready instance whose every
// value is published (some of them beyond ASCII). Whatever the command, the
// code is one of 1 to 4; an unknown name leaves the out-string as it was;
// a known one replaces it with one of the published values or with nothing.
// The same string serving as command and out-string gives the same result.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "publish/setters.h"

namespace VuVezodEduVer::fuzz {
namespace {

struct Published {
  std::string version = "4.2.1 \xB2\xE2\xCA\xD4";       // GBK/GB18030 text
  std::string user_state = "user=\x95\x32\x82\x36;ok";  // a four-byte sequence
  std::string web_proxy_ip = "10.0.0.1:8080";
  std::string dns[3] = {"dns1.example", "\xC4\xE3\xBA\xC3.example", "dns3"};
  std::string open_image = "1";
};

// The decoded answers that each known command may give when it answers.
struct Answers {
  std::vector<WideText> version, user_state, charge_song, config;
};

Answers Publish(ReadyInstance& ready) {
  const Published p;
  Instance& instance = ready.instance();
  Require(SetVer(instance, p.version) == 1 && SetUserState(instance, p.user_state) == 1 &&
              SetOpenChargeSong(instance, 1) == 1 &&
              SetConfig(instance, "DNS2CONF", "webproxyip", p.web_proxy_ip) == 1 &&
              SetConfig(instance, "Netsong", "SearchServerDNS1", p.dns[0]) == 1 &&
              SetConfig(instance, "Netsong", "SearchServerDNS2", p.dns[1]) == 1 &&
              SetConfig(instance, "Netsong", "SearchServerDNS3", p.dns[2]) == 1 &&
              SetConfig(instance, "QUAX", "IsOpenImage", p.open_image) == 1,
          "publishing succeeds");
  const auto wide = [&ready](std::string_view text) { return ready.Decoded(text); };
  return {{wide(p.version)},
          {wide(p.user_state)},
          {wide("1")},
          {wide(p.web_proxy_ip), wide(p.dns[0]), wide(p.dns[1]), wide(p.dns[2]),
           wide(p.open_image)}};
}

struct KnownCommand {
  const WideChar* name;
  std::uint32_t code;                       // when it answers
  std::vector<WideText> Answers::*answers;  // nullptr: answered by code alone
  bool may_decline;                         // 3 for parameters it cannot use
};

const KnownCommand kKnownCommands[] = {
    {VVE_WIDE("GetVer"), 1, &Answers::version, false},
    {VVE_WIDE("GetVersion"), 1, &Answers::version, false},
    {VVE_WIDE("UserState"), 1, &Answers::user_state, false},
    {VVE_WIDE("OpenChargeSong"), 1, &Answers::charge_song, false},
    {VVE_WIDE("GetConfig"), 1, &Answers::config, true},
    {VVE_WIDE("SetCache"), 2, nullptr, false},
    {VVE_WIDE("GetCache"), 2, nullptr, false},
    {VVE_WIDE("ReadFile"), 2, nullptr, false},
    {VVE_WIDE("Resize"), 4, nullptr, false},
    {VVE_WIDE("showwindowex"), 4, nullptr, false},
    {VVE_WIDE("domComplete"), 4, nullptr, false},
    {VVE_WIDE("LogRealTime"), 4, nullptr, false},
};

// The command's name: its text before the first '?' or NUL.
const KnownCommand* Find(const WideText& command) {
  const WideView name =
      WideView(command).substr(0, command.find_first_of(VVE_WIDE("?\0"), 0, 2));
  for (const KnownCommand& known : kKnownCommands) {
    if (name == known.name) return &known;
  }
  return nullptr;
}

void CheckAnswer(const KnownCommand* known, const Answers& answers, std::uint32_t code,
                 const WideText& answer, const WideText& before) {
  Require(code >= 1 && code <= 4, "the code is one of 1, 2, 3, 4");
  if (known == nullptr) {
    Require(code == VVE_NOT_ANSWERED, "an unknown name gives 3");
    Require(answer == before, "an unknown name leaves the out-string as it was");
    return;
  }
  if (code == VVE_NOT_ANSWERED && known->may_decline) {
    Require(answer.empty(), "a declined command empties the out-string");
    return;
  }
  Require(code == known->code, "a known command gives its code");
  if (known->answers == nullptr) {
    Require(answer.empty(), "a command answered by code alone empties the out-string");
    return;
  }
  const std::vector<WideText>& allowed = answers.*known->answers;
  Require(std::find(allowed.begin(), allowed.end(), answer) != allowed.end(),
          "the answer is a published value of the command");
}

void CheckInput(const std::uint8_t* data, std::size_t size) {
  static ReadyInstance& ready = ReadyInstance::Get();
  static const Answers answers = Publish(ready);

  const WideText command = WideFromBytes(data, size);
  const KnownCommand* known = Find(command);
  const WideText before = VVE_WIDE("out-string before the call");
  WideText answer = before;
  const std::uint32_t code = GetDataByCmd(ready.instance(), command, answer);
  CheckAnswer(known, answers, code, answer, before);

  WideText shared = command;
  Require(GetDataByCmd(ready.instance(), shared, shared) == code,
          "the same string as command and out-string gives the same code");
  Require(shared == (known == nullptr ? command : answer),
          "the same string as command and out-string gives the same answer");
}

}  // namespace
}  // namespace VuVezodEduVer::fuzz

VVE_FUZZ_TARGET(VuVezodEduVer::fuzz::CheckInput)
