// The floor of the command path: GetDataByCmd and SetConfig as a careful C
// programmer would write them over the floor's objects, with none of the
// library's code. A command is read once: SSE2 scans for "?", "&", "=" and
// NUL, the name found by its length and one comparison of constant size,
// "section" and "key" compared exactly, and the pair matched with the
// configuration rows by folding A-Z a word at a time. The answer is read and
// decoded by FloorSegment::Read.
#ifndef VUVEZODEDUVER_BENCH_FLOOR_COMMAND_H_
#define VUVEZODEDUVER_BENCH_FLOOR_COMMAND_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "floor_segment.h"

namespace VuVezodEduVer::bench {

// The result codes of the query: 1 answered, 2 and 4 for the commands
// answered by their code alone (the answer emptied), 3 not answered.
std::uint32_t FloorQuery(FloorSegment& floor, FloorLock lock, std::u16string_view command,
                         WideText& answer);

// SetConfig's work: the value's limit, the row of the section and key (each
// up to its first zero byte), then the store, journaled when `journal`.
int FloorSetConfig(FloorSegment& floor, FloorLock lock, std::string_view section,
                   std::string_view key, std::string_view value, bool journal);

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_FLOOR_COMMAND_H_
