// Segments whose objects were removed while processes hold them (rm, or
// systemd-logind's RemoveIPC at a user's last logout): their holders keep
// them, and every process that starts afterwards makes a new one. vvctl
// tells both sides: a holder, that its own objects are gone; a newcomer,
// which processes still hold a removed segment of the same name.
#ifndef VVCTL_REMOVED_OBJECTS_H_
#define VVCTL_REMOVED_OBJECTS_H_

#include <string>
#include <vector>

namespace vvctl {

// The other processes of this user that map the mapping once named
// `mapping_path` after its name was removed, by their maps in /proc (none on
// Windows, where a name lasts as long as a handle to its object).
std::vector<long> HoldersOfRemovedSegment(const std::string& mapping_path);

// What a reader of a new segment says about them; empty when there are none.
std::string RemovedHoldersLine(const std::vector<long>& holders);

// What a holder says once its own objects were removed from under it.
inline constexpr const char* kObjectsRemovedText =
    "the segment's objects were removed from under this process (by rm, or by logind's "
    "RemoveIPC at a logout): processes that start now make a new segment and cannot see "
    "this one";

}  // namespace vvctl

#endif  // VVCTL_REMOVED_OBJECTS_H_
