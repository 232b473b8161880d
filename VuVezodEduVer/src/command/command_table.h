// The per-process table from exact command name to handler and result code.
// Its twelve entries are constants; registering makes them visible. A name
// is found by its length and one comparison of its code units, without
// building or ordering any text.
#ifndef VUVEZODEDUVER_COMMAND_COMMAND_TABLE_H_
#define VUVEZODEDUVER_COMMAND_COMMAND_TABLE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "command/read_handlers.h"

namespace VuVezodEduVer {

struct CommandEntry {
  const WideChar* name;    // static text
  CommandHandler handler;  // nullptr for commands answered by code alone
  std::uint32_t code;      // the result of a successful dispatch
};

class CommandTable {
 public:
  // The entry of exactly `name` (case included), or nullptr; always nullptr
  // before the commands are registered.
  const CommandEntry* Find(WideView name) const;
  std::size_t size() const;
  bool empty() const { return size() == 0; }

 private:
  friend void RegisterCommands(CommandTable& table);
  std::atomic<bool> registered_{false};
};

// Enters the commands of the registration table; registering again leaves
// the same entries.
void RegisterCommands(CommandTable& table);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_COMMAND_TABLE_H_
