// The query call of the C++ interface: "Name" or "Name?params", answered in
// UTF-16 into the caller's string.
#ifndef VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
#define VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_

#include <cstdint>

#include "command/command_table.h"
#include "segment/instance.h"

namespace VuVezodEduVer {

// Returns the command's code (command/fetch.h); for a known name the answer
// replaces the whole of `answer`, which is otherwise left as it was.
// `command` and `answer` may be the same string.
std::uint32_t GetDataByCmd(Instance& access, const WideText& command, WideText& answer);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
