// vvctl get: the values of fields by name, one a line, for scripts; exit
// status 4 tells "nobody is publishing" from an empty value.
#include <cstdint>
#include <cstdio>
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
#include "json_writer.h"
#include "library_session.h"
#include "value_fields.h"

namespace vvctl {

namespace {

// Both options are plain switches, so every other argument that is not an option is a field name.
constexpr OptionSpec kOptions[] = {{"json", 0}, {"help", 0}};

// Goes in three stages: look up every name, read every value, then print. Nothing is printed to
// standard output until all values are there, so a script gets either the full set or none.
int Run(const ParsedArgs& args) {
  if (args.operands.empty()) throw UsageError("no field given");
  std::vector<const ValueField*> fields;
  // All names are resolved before the session opens, so an unknown one ends the command without
  // touching the segment, even when valid names come before it.
  for (const std::string& name : args.operands) {
    const ValueField* field = FindValueField(name);
    if (field == nullptr) {
      throw UsageError("unknown field '" + ArgumentText(name) + "' (vvctl get --help lists them)");
    }
    fields.push_back(field);
  }
  LibrarySession session;
  if (!session.Open()) return kExitNoSegment;
  // If opening had to make the segment, nobody held it before, and its values would all read as
  // empty. Exit status 4 keeps that apart from a publisher's empty text.
  if (session.created()) {
    PrintErr("vvctl: no process holds the segment: nobody is publishing");
    return kExitNoHolder;
  }
  std::vector<std::string> values;
  bool all_read = true;
  // Each field is a query of its own, so two values may come from different moments when a
  // publisher writes in between.
  for (const ValueField* field : fields) {
    const std::string command(field->command);
    VuVezodEduVer::WideText answer;
    const std::uint32_t code =
        VuVezodEduVer::GetDataByCmd(Utf8ToUtf16(command), answer);
    if (code != VVE_ANSWERED) {
      PrintErr("vvctl: " + std::string(field->name) + " not read: " + kLockBusyText);
      // The loop goes on after a failure, so that each field that could not be read gets its own
      // message.
      all_read = false;
    }
    // Added after a failed read as well, which keeps values[i] the answer for fields[i]; the JSON
    // loop below relies on that.
    values.push_back(VuVezodEduVer::Utf16ToUtf8(VuVezodEduVer::WideView(answer)));
  }
  // The values are copies by now, so the segment can be left before printing, which may block on a
  // slow pipe.
  session.Close();
  if (!all_read) return kExitNotDone;
  if (args.Has("json")) {
    JsonWriter json;
    json.BeginObject();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      json.Key(std::string(fields[i]->name));
      json.String(values[i]);
    }
    json.EndObject();
    WriteText(stdout, json.Take());
  } else {
    // One line each, and no control character reaches the terminal.
    for (const std::string& value : values) PrintOut(EscapedText(value, 0));
  }
  return kExitOk;
}

}  // namespace

// The field names listed in this help have to agree with those FindValueField knows, since the
// error for an unknown name sends the user here.
const Command kGetCommand = {
    "get",
    "print the values of fields, one a line, for scripts",
    "vvctl get [--json] FIELD...",
    R"(Calls InitShareMem and reads each FIELD through the library, decoded as
query decodes it, and prints the values alone, one a line, in the order
given, in the locale's encoding. A backslash and the control characters
(C0, DEL, U+0080 to U+009F) are printed as escapes (\\, \n, \t, \u00XX),
so that each value is one line. When no process holds the segment it
prints nothing and exits 4: nobody is publishing, which an empty value
does not tell.

Fields (as dump names them):
  version           SetVer's text (GetVer)
  userState         SetUserState's text (UserState)
  chargeSong        "1", "0", or "" when never set (OpenChargeSong)
  webProxyIp        SetConfig DNS2CONF webproxyip
  searchServerDns1  SetConfig Netsong SearchServerDNS1
  searchServerDns2  SetConfig Netsong SearchServerDNS2
  searchServerDns3  SetConfig Netsong SearchServerDNS3
  openImage         SetConfig QUAX IsOpenImage (one byte)

Options:
  --json   print one JSON object (UTF-8) of the fields and their values,
           the values exact, without escapes beyond JSON's

Exit status:
  0  every value printed
  1  a value not read: the lock stayed busy for 500 ms
  2  usage error (an unknown field)
  3  InitShareMem failed
  4  no process holds the segment: nothing is published)",
    kOptions,
    &Run,
};

}  // namespace vvctl
