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

#include <cstdint>
#include <string_view>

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

// Where the answer of a command that was found goes, for callers that keep
// it elsewhere than in a WideText (the C interface). GetDataByCmd calls
// Deliver once for such a command, after the lock is given back, with the
// answer's narrow bytes (empty for a command without handler and for a
// handler that did not answer), the code page to decode them with and the
// dispatch's result; what Deliver returns is the call's result. The bytes
// were copied out of the segment in the same call, so an answer never comes
// from a second look at the segment.
class AnswerTarget {
 public:
  virtual std::uint32_t Deliver(platform::Platform& platform, int code_page,
                                std::string_view narrow, std::uint32_t result) = 0;

 protected:
  ~AnswerTarget() = default;
};

// 3 without a call to `answer` when not ready, the lock stays busy or the
// name is unknown; otherwise what `answer` returns.
std::uint32_t GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                           CodePageCache& code_page, WideView command,
                           AnswerTarget& answer);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
