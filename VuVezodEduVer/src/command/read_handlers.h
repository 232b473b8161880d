// The handlers that answer the reading commands out of the segment. They run
// only while the caller holds the segment lock.
#ifndef VUVEZODEDUVER_COMMAND_READ_HANDLERS_H_
#define VUVEZODEDUVER_COMMAND_READ_HANDLERS_H_

#include <string_view>

#include "command/param_parser.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

// Points `answer` at the answer's narrow bytes and returns nonzero, or
// returns 0 and leaves `answer` as it was. The answer is a view of the
// segment: it is valid only while the caller holds the segment lock.
using CommandHandler = int (*)(const SharedSegment& segment, ParamMap& params,
                               std::string_view& answer);

int ReadVersion(const SharedSegment& segment, ParamMap& params,
                std::string_view& answer);
int ReadUserState(const SharedSegment& segment, ParamMap& params,
                  std::string_view& answer);
int ReadChargeSong(const SharedSegment& segment, ParamMap& params,
                   std::string_view& answer);
// Picks the field by the parameters "section" and "key" (names exact; their
// values compared ignoring the case of A-Z).
int ReadConfig(const SharedSegment& segment, ParamMap& params,
               std::string_view& answer);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_READ_HANDLERS_H_
