// Everything the library keeps per loaded copy: the access to the shared
// segment (platform, guard, hold, last failure), the command table and the
// code-page choice. The exported functions use one process-wide instance;
// tests make their own on a fault-injecting platform.
#ifndef VUVEZODEDUVER_LIBRARY_INSTANCE_H_
#define VUVEZODEDUVER_LIBRARY_INSTANCE_H_

#include <cstdint>

#include "command/command_table.h"
#include "command/get_data_by_cmd.h"
#include "command/text_conversion.h"
#include "segment/segment_access.h"

namespace VuVezodEduVer {

// The setters take the SegmentAccess part; the query call takes it with the
// command table and the code-page cache. The guard also covers the command
// table: it is filled by InitShareMem under the exclusive guard.
struct Instance : SegmentAccess {
  explicit Instance(platform::Platform& p) : SegmentAccess(p) {}

  CommandTable commands;
  CodePageCache code_page{-1};
  // The holds on the segment, changed under `changing`: InitShareMem's one,
  // and those that Acquire counts.
  bool init_hold = false;
  unsigned long counted_holds = 0;
};

// The query call on an instance.
inline std::uint32_t GetDataByCmd(Instance& instance, const WideText& command,
                                  WideText& answer) {
  return GetDataByCmd(instance, instance.commands, instance.code_page, command, answer);
}
inline std::uint32_t GetDataByCmd(Instance& instance, WideView command,
                                  AnswerTarget& answer) {
  return GetDataByCmd(instance, instance.commands, instance.code_page, command, answer);
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_INSTANCE_H_
