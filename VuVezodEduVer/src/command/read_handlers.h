// The handlers of the reading commands. Each names the field of the segment
// that answers its command; they run before the segment lock is taken, on
// the command's parameters alone, and the caller copies the field under it.
#ifndef VUVEZODEDUVER_COMMAND_READ_HANDLERS_H_
#define VUVEZODEDUVER_COMMAND_READ_HANDLERS_H_

#include <cstdint>

#include "command/command_params.h"

namespace VuVezodEduVer {

// A text field of the segment: its place and width in the record.
struct TextField {
  std::uint32_t offset;
  std::uint32_t width;
};

// Sets `field` to the field that answers and returns nonzero, or returns 0
// (not answered) and leaves `field` as it was.
using CommandHandler = int (*)(const CommandParams& params, TextField& field);

int ReadVersion(const CommandParams& params, TextField& field);
int ReadUserState(const CommandParams& params, TextField& field);
int ReadChargeSong(const CommandParams& params, TextField& field);
// Picks the field by the values of "section" and "key", compared with the
// configuration table ignoring the case of A-Z.
int ReadConfig(const CommandParams& params, TextField& field);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_READ_HANDLERS_H_
