// The per-process table from exact command name to handler and result code.
#ifndef VUVEZODEDUVER_COMMAND_COMMAND_TABLE_H_
#define VUVEZODEDUVER_COMMAND_COMMAND_TABLE_H_

#include <cstdint>
#include <map>

#include "command/read_handlers.h"
#include "common/code_unit_less.h"

namespace VuVezodEduVer {

struct CommandEntry {
  const WideChar* name;    // static text, the same as the key
  CommandHandler handler;  // nullptr for commands answered by code alone
  std::uint32_t code;      // the result of a successful dispatch
};

using CommandTable = std::map<WideText, CommandEntry, CodeUnitLess>;

// Enters the commands of the registration table, overwriting entries of the
// same names, so that registering again leaves the same entries.
void RegisterCommands(CommandTable& table);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_COMMAND_TABLE_H_
