// vvctl: publish, query, dump and watch the VuVezodEduVer shared segment.
// Dispatches to the subcommands and turns usage errors into exit status 2.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "args.h"
#include "command.h"
#include "console.h"
#include "display.h"
#include "exit_codes.h"

#ifndef VVCTL_VERSION
#define VVCTL_VERSION "unknown"
#endif

namespace vvctl {

namespace {

const Command* const kCommands[] = {&kPublishCommand, &kQueryCommand, &kGetCommand,
                                    &kDumpCommand, &kWatchCommand, &kWaitCommand};

const Command* FindCommand(const std::string& name) {
  for (const Command* command : kCommands) {
    if (command->name == name) return command;
  }
  return nullptr;
}

void PrintToolHelp() {
  std::string text =
      "vvctl - publish, query, dump and watch the VuVezodEduVer shared segment\n"
      "\n"
      "usage: vvctl COMMAND [OPTION]... [ARGUMENT]...\n"
      "       vvctl COMMAND --help | vvctl help [COMMAND] | vvctl --version\n"
      "\n"
      "Commands:\n";
  for (const Command* command : kCommands) {
    std::string name(command->name);
    name.resize(9, ' ');
    text += "  " + name + std::string(command->summary) + "\n";
  }
  text +=
      "\n"
      "publish and query use the library (InitShareMem ... ExitShareMem); dump\n"
      "and watch too, reading the segment's bytes whole, under its named mutex.\n"
      "Texts are typed and shown in the locale's encoding (LC_ALL, LC_CTYPE,\n"
      "LANG). The C or POSIX locale, which a machine without LANG runs in, is\n"
      "taken as UTF-8. Where the locale cannot show a character it is printed\n"
      "as '?', with one warning on standard error. JSON is always UTF-8.\n"
      "\n"
      "Exit status:\n"
      "  0  done\n"
      "  1  something was not done: a value not stored (refused, not\n"
      "     convertible, a pair that addresses no field), a command not\n"
      "     answered with code 1, a busy lock\n"
      "  2  usage error\n"
      "  3  InitShareMem failed, or the segment could not be opened\n"
      "  4  no process held the segment (get, query --require-holder)";
  PrintOut(text);
}

void PrintCommandHelp(const Command& command) {
  PrintOut("usage: " + std::string(command.usage) + "\n\n" + std::string(command.help));
}

int UsageFailure(const Command* command, const std::string& message) {
  const std::string prefix = command ? "vvctl " + std::string(command->name) : "vvctl";
  PrintErr(prefix + ": " + message);
  if (command != nullptr) {
    PrintErr("usage: " + std::string(command->usage));
    PrintErr("Try 'vvctl " + std::string(command->name) + " --help'.");
  } else {
    PrintErr("usage: vvctl COMMAND [OPTION]... [ARGUMENT]...");
    PrintErr("Try 'vvctl --help'.");
  }
  return kExitUsage;
}

int Main(const std::vector<std::string>& argv) {
  if (argv.empty()) return UsageFailure(nullptr, "no command given");
  const std::string& first = argv[0];
  if (first == "--help" || first == "-h") {
    PrintToolHelp();
    return kExitOk;
  }
  if (first == "--version") {
    PrintOut("vvctl " VVCTL_VERSION);
    return kExitOk;
  }
  if (first == "help") {
    if (argv.size() == 1) {
      PrintToolHelp();
      return kExitOk;
    }
    const Command* command = FindCommand(argv[1]);
    if (command == nullptr || argv.size() > 2) {
      return UsageFailure(nullptr, "no such command '" + ArgumentText(argv[1]) + "'");
    }
    PrintCommandHelp(*command);
    return kExitOk;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) {
    const bool option = first.size() > 1 && first[0] == '-';
    return UsageFailure(nullptr, std::string(option ? "unknown option '" : "unknown command '") +
                                     ArgumentText(first) + "'");
  }
  const std::vector<std::string> rest(argv.begin() + 1, argv.end());
  try {
    const ParsedArgs args = ParseArgs(rest, command->options);
    if (args.Has("help")) {
      PrintCommandHelp(*command);
      return kExitOk;
    }
    return command->run(args);
  } catch (const UsageError& error) {
    return UsageFailure(command, error.what());
  }
}

}  // namespace

}  // namespace vvctl

int main(int argc, char** argv) {
  try {
    const int status = vvctl::Main(vvctl::StartConsole(argc, argv));
    // A write that failed earlier (a full device, a closed pipe) leaves the
    // stream's error mark even when this last flush has nothing to write.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "vvctl: cannot write to standard output%s%s\n", errno ? ": " : "",
                   errno ? std::strerror(errno) : "");
      return status == vvctl::kExitOk ? vvctl::kExitNotDone : status;
    }
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vvctl: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "vvctl: unexpected failure\n");
  }
  return vvctl::kExitNotDone;
}
