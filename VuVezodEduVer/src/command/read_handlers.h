// The handlers that answer the reading commands out of the segment. They run
// only while the caller holds the segment lock.
#ifndef VUVEZODEDUVER_COMMAND_READ_HANDLERS_H_
#define VUVEZODEDUVER_COMMAND_READ_HANDLERS_H_

#include <string>

#include "command/param_parser.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

// Puts the answer's narrow bytes into `answer` and returns nonzero, or
// returns 0 and leaves `answer` as it was.
using CommandHandler = int (*)(const SharedSegment& segment, ParamMap& params,
                               std::string& answer);

int ReadVersion(const SharedSegment& segment, ParamMap& params,
                std::string& answer);
int ReadUserState(const SharedSegment& segment, ParamMap& params,
                  std::string& answer);
int ReadChargeSong(const SharedSegment& segment, ParamMap& params,
                   std::string& answer);
// Picks the field by the parameters "section" and "key" (names exact; their
// values compared ignoring the case of A-Z).
int ReadConfig(const SharedSegment& segment, ParamMap& params,
               std::string& answer);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_READ_HANDLERS_H_
