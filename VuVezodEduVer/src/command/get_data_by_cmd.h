// The query call: "Name" or "Name?params", answered in UTF-16.
//
// The command is the caller's own memory, so all that can be done with it is
// done before the segment lock is taken: the name is split off and looked
// up, the parameters read and the answering field chosen. Under the lock
// only the field's bytes (at most 1024) are copied into the call's own
// buffer; they are decoded after the lock is given back. However long the
// command, the machine-wide lock is held for one short copy.
#ifndef VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
#define VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_

#include <cstddef>
#include <cstdint>

#include "command/command_table.h"
#include "command/text_conversion.h"
#include "segment/segment_access.h"

namespace VuVezodEduVer {

// Looks the name up in `commands` and answers out of the segment, decoding
// with the code page that `code_page` caches. Returns the command's code; for
// a known name the answer replaces the whole of `answer`, which is otherwise
// left as it was. `command` and `answer` may be the same string.
std::uint32_t GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                           CodePageCache& code_page, const WideText& command,
                           WideText& answer);

// The same call for callers that bring a buffer of their own, with what
// they need to say whether it was large enough, all from one hold of the
// lock. The call itself allocates nothing.
struct BufferedAnswer {
  std::uint32_t code;  // as the call above returns it
  bool replaced;       // the name is known: the answer stands
  std::size_t length;  // code units of the answer, terminator not counted
  bool written;        // the answer and a terminating NUL are in the buffer
};

// Writes the answer only if `capacity` exceeds its length, and nothing when
// the name is unknown.
BufferedAnswer GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                            CodePageCache& code_page, WideView command, WideChar* out,
                            std::size_t capacity);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
