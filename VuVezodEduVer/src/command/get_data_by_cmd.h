// The query call: "Name" or "Name?params", answered in UTF-16.
#ifndef VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
#define VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_

#include <cstdint>
#include <string_view>

#include "command/command_table.h"
#include "command/text_conversion.h"
#include "segment/segment_access.h"

namespace VuVezodEduVer {

// Where the answer of a command that was found goes. GetDataByCmd calls
// Deliver once for such a command, with the answer's narrow bytes (empty for
// a command without handler and for a handler that did not answer), the code
// page to decode them with and the dispatch's result; what Deliver returns
// is the call's result. It runs within the same call as the dispatch, so an
// answer never comes from a second look at the segment.
class AnswerTarget {
 public:
  virtual std::uint32_t Deliver(platform::Platform& platform, int code_page,
                                std::string_view narrow, std::uint32_t result) = 0;

 protected:
  ~AnswerTarget() = default;
};

// Looks the name up in `commands` and answers out of the segment, decoding
// with the code page that `code_page` caches. 3 without a call to `answer`
// when not ready, the lock stays busy or the name is unknown; otherwise what
// `answer` returns.
std::uint32_t GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                           CodePageCache& code_page, WideView command,
                           AnswerTarget& answer);

// The exported form: the decoded answer replaces the whole of `answer` for
// every command that was found. `command` may be the same object.
std::uint32_t GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                           CodePageCache& code_page, const WideText& command,
                           WideText& answer);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
