#include "removed_objects.h"

namespace vvctl {

// A Windows object's name lasts as long as any handle to it: no process
// can hold a segment whose name was taken away from it.
std::vector<long> HoldersOfRemovedSegment(const std::string&) { return {}; }

}  // namespace vvctl
