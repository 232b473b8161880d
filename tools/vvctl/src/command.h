// A subcommand: its help texts, its options and what it runs.
#ifndef VVCTL_COMMAND_H_
#define VVCTL_COMMAND_H_

#include <span>
#include <string_view>

#include "args.h"

namespace vvctl {

struct Command {
  std::string_view name;
  std::string_view summary;  // one line, for "vvctl --help"
  std::string_view usage;    // the synopsis, without "usage: "
  std::string_view help;     // the rest of "vvctl NAME --help"
  std::span<const OptionSpec> options;
  // Runs with the parsed arguments; returns the exit status. Throws
  // UsageError for a bad combination of arguments.
  int (*run)(const ParsedArgs& args);
};

extern const Command kPublishCommand;
extern const Command kQueryCommand;
extern const Command kGetCommand;
extern const Command kDumpCommand;
extern const Command kWatchCommand;
extern const Command kWaitCommand;

}  // namespace vvctl

#endif  // VVCTL_COMMAND_H_
