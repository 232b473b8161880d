// The query call: "Name" or "Name?params", answered in UTF-16.
#ifndef VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
#define VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_

#include <cstdint>

#include "command/command_table.h"
#include "command/text_conversion.h"
#include "segment/segment_access.h"

namespace VuVezodEduVer {

// Looks the name up in `commands` and answers out of the segment, decoding
// with the code page that `code_page` caches.
std::uint32_t GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                           CodePageCache& code_page, const WideText& command,
                           WideText& answer);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
