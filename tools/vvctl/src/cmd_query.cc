// vvctl query: asks GetDataByCmd for each command and prints the result
// code and answer.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "command.h"
#include "common/utf8.h"
#include "console.h"
#include "display.h"
#include "encoding.h"
#include "exit_codes.h"
#include "get_config_reason.h"
#include "json_writer.h"
#include "library_session.h"

namespace vvctl {

namespace {

constexpr OptionSpec kOptions[] = {{"json", 0}, {"require-holder", 0}, {"help", 0}};

struct Result {
  std::string command;                // UTF-8
  std::optional<std::uint32_t> code;  // none: the text could not be converted
  std::optional<std::string> answer;  // none: the out-string was left as it was
  std::string reason;                 // why the code is not 1
};

// The library never answers with a NUL code unit, so an out-string that
// still equals this was left untouched: the name is unknown (or the lock
// was busy).
const VuVezodEduVer::WideText kUntouched = {0, 'v', 'v', 'c', 't', 'l'};

Result Ask(const std::string& typed) {
  Result result;
  std::string utf8;
  if (const ConversionFailure failure = LocaleToUtf8(typed, utf8)) {
    result.command = ArgumentText(typed);
    result.reason = "the command cannot be converted from " + LocaleCodeset() +
                    ": " + failure.reason;
    return result;
  }
  result.command = utf8;
  const VuVezodEduVer::WideText command = Utf8ToUtf16(utf8);  // UTF-16 here
  VuVezodEduVer::WideText answer = kUntouched;
  const CallTimer timer;
  const std::uint32_t code = VuVezodEduVer::GetDataByCmd(command, answer);
  const bool untouched = answer == kUntouched;
  result.code = code;
  if (!untouched) {
    result.answer = VuVezodEduVer::Utf16ToUtf8(VuVezodEduVer::WideView(answer));
  }
  switch (code) {
    case VVE_ANSWERED:
      break;
    case VVE_CACHE_OR_FILE_COMMAND:
    case VVE_PAGE_EVENT_COMMAND:
      result.reason = "a known command that carries no answer";
      break;
    case VVE_NOT_ANSWERED:
      if (!untouched) {
        result.reason =
            IsGetConfig(result.command) ? GetConfigReason(result.command) : "not answered";
      } else if (timer.WaitedForLock()) {
        result.reason = kLockBusyText;
      } else {
        result.reason = "unknown command";
      }
      break;
    default:
      result.reason = "unexpected result code";
  }
  return result;
}

void PrintText(const std::vector<Result>& results) {
  for (const Result& r : results) {
    std::string line = r.command + ": ";
    if (!r.code) {
      line += "not asked: " + r.reason;
    } else {
      line += std::to_string(*r.code);
      if (r.answer) line.append(" ").append(JsonQuote(*r.answer));
      if (!r.reason.empty()) line += " (" + r.reason + ")";
    }
    PrintOut(line);
  }
}

void PrintJson(const std::vector<Result>& results, bool new_segment) {
  JsonWriter json;
  json.BeginObject();
  json.Key("new_segment");
  json.Bool(new_segment);
  json.Key("results");
  json.BeginArray();
  for (const Result& r : results) {
    json.BeginObject();
    json.Key("command");
    json.String(r.command);
    json.Key("code");
    if (r.code) {
      json.Integer(*r.code);
    } else {
      json.Null();
    }
    json.Key("answer");
    if (r.answer) {
      json.String(*r.answer);
    } else {
      json.Null();
    }
    if (!r.reason.empty()) {
      json.Key("reason");
      json.String(r.reason);
    }
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  WriteText(stdout, json.Take());
}

int Run(const ParsedArgs& args) {
  if (args.operands.empty()) throw UsageError("no command given");
  LibrarySession session;
  if (!session.Open()) return kExitNoSegment;
  const bool new_segment = session.created();
  if (new_segment && args.Has("require-holder")) {
    PrintErr("vvctl: no process holds the segment: nobody is publishing");
    return kExitNoHolder;
  }
  if (new_segment) {
    PrintErr("vvctl: the segment is new: no process held it, so every value is "
             "empty; it goes away again when vvctl ends");
  }
  std::vector<Result> results;
  bool all_answered = true;
  for (const std::string& typed : args.operands) {
    results.push_back(Ask(typed));
    if (results.back().code != 1u) all_answered = false;
  }
  session.Close();
  if (args.Has("json")) {
    PrintJson(results, new_segment);
  } else {
    PrintText(results);
  }
  return all_answered ? kExitOk : kExitNotDone;
}

}  // namespace

const Command kQueryCommand = {
    "query",
    "ask GetDataByCmd for one or more commands",
    "vvctl query [--json] [--require-holder] COMMAND...",
    R"(Calls InitShareMem, then GetDataByCmd once per COMMAND ("Name" or
"Name?a=b&c=d"; quote it for the shell), and prints one line per command:
  COMMAND: CODE "ANSWER" (why, when CODE is not 1)
Commands: GetVer, GetVersion, UserState, OpenChargeSong,
GetConfig?section=S&key=K (the pairs that publish --config stores); SetCache,
GetCache, ReadFile answer code 2 and Resize, showwindowex, domComplete,
LogRealTime code 4, without an answer; anything else is unknown (code 3).
Commands are typed in the locale's encoding and sent as UTF-16; answers are
shown in the locale's encoding. A command that begins with '-' follows '--'.

Options:
  --json   print a JSON object (UTF-8): {"new_segment", "results"}, where
           "results" holds one object per command {"command", "code",
           "answer", and "reason" when code is not 1}; "answer" is null when
           the library left the answer untouched (unknown name, busy lock)
  --require-holder
           ask nothing and exit 4 when no process holds the segment

When no process held the segment, InitShareMem created it, all zero: every
value is empty, and vvctl says so on standard error ("new_segment": true).
A GetConfig command that is not answered names the parameter that GetConfig
does not know or lacks (it takes section and key, names exact).

Exit status:
  0  every command answered with code 1
  1  some command was not answered with code 1 (or could not be converted)
  2  usage error
  3  InitShareMem failed
  4  no process held the segment, with --require-holder)",
    kOptions,
    &Run,
};

}  // namespace vvctl
