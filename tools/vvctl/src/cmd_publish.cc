// vvctl publish: stores values through the library's setters, one report
// line per value, and optionally holds the segment until stopped.
#include <cstdio>
#include <string>
#include <vector>

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "command.h"
#include "common/text_helpers.h"
#include "display.h"
#include "encoding.h"
#include "exit_codes.h"
#include "library_session.h"
#include "segment/config_match.h"
#include "segment/shared_segment.h"
#include "stop_signals.h"

namespace vvctl {

namespace {

using VuVezodEduVer::kConfigValueLimit;
using VuVezodEduVer::kUserStateLimit;
using VuVezodEduVer::kVersionKept;

// PublishAll indexes the values by position without checking; the arities here guarantee them: one
// for each text and the switch, three for config.
constexpr OptionSpec kOptions[] = {
    {"version", 1}, {"user-state", 1}, {"charge-song", 1}, {"config", 3},
    {"raw", 0},     {"hold", 0},       {"help", 0},
};

// How often a holding publisher asks whether its objects are still linked.
constexpr long kLinkCheckMs = 1000;

// The configuration row that SetConfig uses for the pair, seen as the
// library sees the texts: up to their first zero byte.
const VuVezodEduVer::ConfigField* TargetOf(std::string_view section, std::string_view key) {
  // When there is no zero byte, find gives npos and substr keeps the whole text. The views must
  // end where the library's reading ends, or a pair could be reported as unknown though it was
  // stored.
  return VuVezodEduVer::MatchConfigField(section.substr(0, section.find('\0')),
                                         key.substr(0, key.find('\0')));
}

// "DNS2CONF webproxyip, QUAX IsOpenImage, ...": the pairs SetConfig stores.
std::string ConfigPairs() {
  // Built from the library's own table, so the message for an unknown pair lists the fields that
  // really exist.
  std::string pairs;
  for (const VuVezodEduVer::ConfigField& field : VuVezodEduVer::kConfigFields) {
    if (!pairs.empty()) pairs += ", ";
    pairs += std::string(field.section) + " " + std::string(field.key);
  }
  return pairs;
}

std::string Bytes(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// The segment's bytes of the longest prefix of `utf8`, in whole
// characters, that takes at most `limit` of them.
std::string WholeCharactersWithin(const std::string& utf8, std::size_t limit) {
  // Grows the prefix by one character a round and converts it from the start each time, keeping
  // the last result that fitted. With a limit of 127 and characters of two bytes each, 63
  // characters make 126 bytes; the 64th would make 128, so 126 bytes are returned.
  std::string kept;
  for (std::size_t end = 0; end < utf8.size();) {
    // Steps over the continuation bytes, those of the form 10xxxxxx, so that a conversion never
    // sees half a character: for C3 A9, next goes from 1 to 2.
    std::size_t next = end + 1;
    while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
    std::string converted;
    if (Convert("UTF-8", SegmentCodeset(), utf8.substr(0, next), converted) ||
        converted.size() > limit) {
      break;
    }
    // Reached only by a prefix that converted and fitted, so after a break kept still ends at a
    // whole character.
    kept = std::move(converted);
    end = next;
  }
  return kept;
}

// Publishes values one at a time and prints one line about each. Every method converts its texts
// with Encode, where it has any, calls the setter and ends in Report for a stored value or in
// Problem for a lost one. Problem clears all_stored_, and nothing sets it again, so one lost value
// decides the result whatever follows.
class Publisher {
 public:
  explicit Publisher(bool raw) : raw_(raw) {}

  bool all_stored() const { return all_stored_; }

  // A converted text that is too long is cut here at a whole character before SetVer sees it. With
  // --raw the bytes go to SetVer unchanged, since their encoding is unknown, and the setter cuts
  // them. Either way the value counts as stored, with a warning on standard error.
  void Version(const std::string& typed) {
    const std::string label = "version";
    std::string text;
    if (!Encode(label, typed, text)) return;
    if (!raw_ && text.size() > kVersionKept) {
      // As the library's UTF-8 setter does: cut at a whole character.
      std::string utf8;
      // The result needs no check: Encode has already taken the same text through this conversion.
      LocaleToUtf8(typed, utf8);
      const std::string kept = WholeCharactersWithin(utf8, kVersionKept);
      // Started right before the setter, because Failed asks it whether the call waited for the
      // lock; the conversions above must not count as waiting.
      const CallTimer timer;
      if (VuVezodEduVer::SetVer(kept) != 1) return Failed(label, timer);
      Report(label, "stored, cut at a whole character to its first " + Bytes(kept.size()) +
                        " of " + Bytes(text.size()) + Unit());
      PrintErr("vvctl: warning: the version is " + Bytes(text.size()) + Unit() +
               "; the segment keeps at most " + std::to_string(kVersionKept) +
               " bytes, so it was cut after its last whole character within them");
      return;
    }
    const CallTimer timer;
    if (VuVezodEduVer::SetVer(text) != 1) return Failed(label, timer);
    // Only raw bytes can be too long at this point, as the converted ones returned above. Of 200
    // bytes the report says 127 were kept.
    if (text.size() > kVersionKept) {
      Report(label, "stored, cut to its first " + std::to_string(kVersionKept) +
                        " of " + Bytes(text.size()));
      PrintErr("vvctl: warning: the version is " + Bytes(text.size()) + Unit() +
               "; the segment keeps only its first " + std::to_string(kVersionKept) +
               " bytes, which may end inside a character");
    } else {
      Report(label, "stored (" + Bytes(text.size()) + ")");
    }
  }

  void UserState(const std::string& typed) {
    const std::string label = "user state";
    std::string text;
    if (!Encode(label, typed, text)) return;
    const CallTimer timer;
    if (VuVezodEduVer::SetUserState(text) == 1) {
      return Report(label, "stored (" + Bytes(text.size()) + ")");
    }
    // The setter decides; the size is looked at only afterwards, to tell a text over the limit
    // from a busy lock or an uninitialised library.
    if (text.size() >= kUserStateLimit) {
      return Refused(label, text.size(), kUserStateLimit);
    }
    Failed(label, timer);
  }

  void ChargeSong(bool on) {
    const std::string label = "charge song";
    const CallTimer timer;
    if (VuVezodEduVer::SetOpenChargeSong(on ? 1 : 0) != 1) return Failed(label, timer);
    Report(label, on ? "stored (on: \"1\")" : "stored (off: \"0\")");
  }

  // Success from SetConfig is not enough to report a stored value, so the pair is looked up
  // afterwards and the message follows the rule of the field it addresses.
  void Config(const std::string& typed_section, const std::string& typed_key,
              const std::string& typed_value) {
    const std::string label =
        "config " + ArgumentText(typed_section) + "/" + ArgumentText(typed_key);
    std::string section, key, value;
    // Stops at the first text that does not convert, so a pair gets one line of failure, naming
    // the part at fault, and the setter is not called.
    if (!Encode(label + " section", typed_section, section) ||
        !Encode(label + " key", typed_key, key) ||
        !Encode(label + " value", typed_value, value)) {
      return;
    }
    const CallTimer timer;
    if (VuVezodEduVer::SetConfig(section, key, value) != 1) {
      // The size is that of the converted bytes, so a value short in the locale's encoding can
      // still be over the limit in the segment's.
      if (value.size() >= kConfigValueLimit) {
        return Refused(label, value.size(), kConfigValueLimit);
      }
      return Failed(label, timer);
    }
    // Looked up with the converted texts, the same ones SetConfig was given.
    const VuVezodEduVer::ConfigField* target = TargetOf(section, key);
    if (target == nullptr) {
      // SetConfig answers 1 for a pair that addresses nothing; for the
      // user it is a value lost.
      return Problem(label, "not stored: no field has this section and key; the fields are " +
                                ConfigPairs() + " (letter case of A-Z ignored)");
    }
    switch (target->rule) {
      case VuVezodEduVer::ConfigRule::kImageSwitch:
        // An empty value is a problem here but not for a text field, where storing an empty text
        // is a normal result.
        if (value.empty()) {
          return Problem(label, "not stored: this field keeps the value's first byte, and an "
                                "empty value has none");
        }
        // Counts as stored although the rest is dropped: "10" leaves "1" in the segment.
        if (value.size() > 1) {
          return Report(label, "stored (only its first byte, as this field keeps)");
        }
        return Report(label, "stored (1 byte)");
      case VuVezodEduVer::ConfigRule::kTextCopy:
        return Report(label, "stored (" + Bytes(value.size()) + ")");
    }
  }

 private:
  // With --raw no encoding is named, since the bytes are counted as typed and nothing was
  // converted.
  std::string Unit() const {
    return raw_ ? "" : std::string(" in ") + SegmentCodeset();
  }

  // Converts in two steps, from the locale to UTF-8 and from there to the segment's encoding. On
  // false it has already printed the problem and cleared all_stored_, so callers just return, and
  // out must not be used.
  bool Encode(const std::string& label, const std::string& typed, std::string& out) {
    if (raw_) {
      out = typed;
      return true;
    }
    std::string utf8;
    ConversionFailure failure = LocaleToUtf8(typed, utf8);
    // A failure object that tests false means success. The second step runs only after the first
    // succeeded, so the reason printed is that of the step that failed.
    if (!failure) failure = Convert("UTF-8", SegmentCodeset(), utf8, out);
    if (!failure) return true;
    Problem(label, "not published: the text cannot be converted from " +
                       LocaleCodeset() + " to " + SegmentCodeset() + ": " +
                       failure.reason + " (--raw publishes the bytes unchanged)");
    return false;
  }

  void Report(const std::string& label, const std::string& outcome) {
    PrintOut(label + ": " + outcome);
  }

  // The one place that clears all_stored_; a new kind of failure has to come through here, or
  // vvctl would exit 0 for a value that was lost.
  void Problem(const std::string& label, const std::string& outcome) {
    all_stored_ = false;
    Report(label, outcome);
  }

  void Refused(const std::string& label, std::size_t size, std::size_t limit) {
    // The setters' limits are the first size refused, so the largest accepted size is one less:
    // 128 is printed as "the limit is 127 bytes (less than 128)".
    Problem(label, "refused: " + Bytes(size) + Unit() + ", the limit is " +
                       Bytes(limit - 1) + " (less than " + std::to_string(limit) + ")");
  }

  // The setters give the same result for a busy lock as for a library that is not initialised, so
  // the time the call took picks the message.
  void Failed(const std::string& label, const CallTimer& timer) {
    Problem(label, std::string("not stored: ") +
                       (timer.WaitedForLock() ? kLockBusyText
                                              : "the library refused it (not initialised)"));
  }

  bool raw_;
  bool all_stored_ = true;
};

// The words a switch is written with, in any letter case.
bool ParseSwitch(const std::string& text) {
  struct Word {
    const char* text;
    bool on;
  };
  static constexpr Word kWords[] = {{"on", true},  {"true", true},   {"yes", true},
                                    {"1", true},   {"off", false},   {"false", false},
                                    {"no", false}, {"0", false}};
  for (const Word& word : kWords) {
    // The whole word has to match, letter case aside: "ON" is on, while "o" and an empty text end
    // in the error below.
    if (VuVezodEduVer::EqualsIgnoringAsciiCase(std::string_view(text), word.text)) return word.on;
  }
  throw UsageError("--charge-song takes on or off (also true/false, yes/no, 1/0, "
                   "in any letter case), not '" + ArgumentText(text) + "'");
}

// One setter per value, in the order given.
bool PublishAll(const ParsedArgs& args) {
  // A new Publisher for each run, so that publishing again from Hold starts with nothing marked as
  // lost.
  Publisher publisher(args.Has("raw"));
  // A value that fails does not end the loop; the later ones are still tried and reported. A
  // repeated option calls its setter again, so the last one stands. Options that carry no value,
  // such as raw and hold, match no branch.
  for (const Option& option : args.options) {
    const std::vector<std::string>& v = option.values;
    if (option.name == "version") {
      publisher.Version(v[0]);
    } else if (option.name == "user-state") {
      publisher.UserState(v[0]);
    } else if (option.name == "charge-song") {
      publisher.ChargeSong(ParseSwitch(v[0]));
    } else if (option.name == "config") {
      publisher.Config(v[0], v[1], v[2]);
    }
  }
  return publisher.all_stored();
}

// Holds the segment until a stop signal. When its objects are removed from
// under it (rm, logind's RemoveIPC), processes that start later cannot find
// its values: it leaves, makes the segment again and publishes again.
int Hold(const ParsedArgs& args, LibrarySession& session) {
  // Comes before the "holding" line, so that a stop sent by someone who has just read that line is
  // left for the wait below to take.
  BlockStopSignals();
  // Standard output to a pipe or file is buffered, and the process may now stay for a long time;
  // without this the reports would not be seen until it ends.
  std::fflush(stdout);
  PrintErr("holding; Ctrl-C to stop");
  std::fflush(stderr);
  // A return of 0 means that kLinkCheckMs passed without a signal, so the segment is looked at
  // about once a second. Any other result is a stop and leads to the orderly release below.
  while (WaitForStopSignal(kLinkCheckMs) == 0) {
    if (vve_segment_status() != VVE_SEGMENT_REMOVED) continue;
    PrintErr("vvctl: the segment's objects were removed from under this process (by rm, or "
             "by logind's RemoveIPC at a logout), so processes that start now cannot see its "
             "values: making the segment again and publishing them again");
    // The old segment has to be left first; only a fresh Open makes objects that later processes
    // can find. If that fails there is nothing left to hold.
    session.Close();
    if (!session.Open()) return kExitNoSegment;
    // Replays this command line's values only. What other processes had stored in the removed
    // segment is not carried over.
    if (!PublishAll(args)) {
      PrintErr("vvctl: not holding, since not every value was published again");
      return kExitNotDone;
    }
    std::fflush(stdout);
    PrintErr("published again; holding; Ctrl-C to stop");
    std::fflush(stderr);
  }
  session.Close();
  PrintErr("released the segment");
  return kExitOk;
}

// Settles everything that can be wrong with the command line before opening the session, then
// publishes, and holds only if every value was stored.
int Run(const ParsedArgs& args) {
  if (!args.operands.empty()) {
    throw UsageError("unexpected argument '" + ArgumentText(args.operands.front()) + "'");
  }
  bool any_value = false;
  for (const Option& option : args.options) {
    // The result is dropped; the call is made for its exception. Without it a misspelt switch
    // would be noticed only in PublishAll, after the values in front of it had been stored.
    if (option.name == "charge-song") ParseSwitch(option.values[0]);
    if (option.name != "raw" && option.name != "hold") any_value = true;
  }
  const bool hold = args.Has("hold");
  // --hold alone is accepted: it keeps the segment alive without storing anything.
  if (!any_value && !hold) throw UsageError("nothing to publish");

  LibrarySession session;
  if (!session.Open()) return kExitNoSegment;
  // Whether another process holds the segment, and so whether the values
  // outlive this one.
  const bool sole_holder = session.created();

  if (!PublishAll(args)) {
    // A publisher that held on after losing a value would look successful, so it leaves instead.
    // Values that were stored are not taken back.
    if (hold) PrintErr("vvctl: not holding, since not every value was published");
    return kExitNotDone;
  }
  // Printed only when this process made the segment and is about to leave it. The answer was taken
  // when the session opened, so a process that attached since then is not counted.
  if (!hold && sole_holder) {
    PrintErr("vvctl: no other process holds the segment, so these values end with vvctl, "
             "now; to keep them, publish with --hold (it holds them until stopped) or from "
             "a process that stays");
  }
  return hold ? Hold(args, session) : kExitOk;
}

}  // namespace

// The limits, pairs and exit statuses in this text repeat what the code above does with the
// library's constants and table, so they must be changed together.
const Command kPublishCommand = {
    "publish",
    "store values through the library's setters (optionally hold them)",
    "vvctl publish [--version TEXT] [--user-state TEXT] [--charge-song on|off]\n"
    "                     [--config SECTION KEY VALUE]... [--raw] [--hold]",
    R"(Calls InitShareMem, then one setter per value, in the order given, and
prints one line per value saying what became of it. Values live in the
segment while some process holds it: without --hold they are gone when vvctl
ends, unless another process (an application, vvctl publish --hold, vvctl
watch) holds the segment; when none does, vvctl says so on standard error.

Options:
  --version TEXT         SetVer; a text over 127 bytes is stored cut after its
                         last whole character within them (with --raw: at
                         127 bytes), with a warning
  --user-state TEXT      SetUserState; refused at 1024 bytes or more
  --charge-song on|off   SetOpenChargeSong; also true/false, yes/no, 1/0, in
                         any letter case
  --config SECTION KEY VALUE
                         SetConfig; refused for a value of 128 bytes or more.
                         Fields: DNS2CONF webproxyip, Netsong SearchServerDNS1,
                         Netsong SearchServerDNS2, Netsong SearchServerDNS3,
                         QUAX IsOpenImage (first byte); section and key ignore
                         the letter case of A-Z. Any other pair stores
                         nothing and is reported as not stored (status 1).
                         May be repeated.
  --raw                  publish the bytes as typed; by default texts are
                         converted from the locale's encoding to GB18030, the
                         segment's encoding, so that readers get back what was
                         typed (limits count the converted bytes)
  --hold                 keep the segment, and so the values, alive after
                         publishing: prints "holding; Ctrl-C to stop" on
                         standard error and waits for SIGINT, SIGTERM or
                         SIGHUP, then calls ExitShareMem and exits 0. The
                         segment is new (all zero) again once no process
                         holds it. When the segment's objects are removed
                         from under it (rm, logind's RemoveIPC at a logout),
                         it says so, makes the segment again and publishes
                         the values again (checked every second).

Exit status:
  0  every value was stored (a cut version included)
  1  a value was not stored: refused over its limit, not convertible, a
     configuration pair that addresses no field, an empty IsOpenImage, a
     busy lock
  2  usage error
  3  InitShareMem failed)",
    kOptions,
    &Run,
};

}  // namespace vvctl
