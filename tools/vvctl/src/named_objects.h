// The named objects behind the segment (files in this user's object
// directory, found by the library's own rule) and what vvctl can tell about
// why they cannot be opened.
#ifndef VVCTL_NAMED_OBJECTS_H_
#define VVCTL_NAMED_OBJECTS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vvctl {

// Where the library's rule finds the objects now, for a diagnosis: the
// objects that vvctl opened say where they are themselves (SegmentReader).
std::string MappingPath();  // <object directory>/<mapping name>
std::string MutexPath();    // <object directory>/<mutex name>
std::string MappingFileName();

// A native error code (errno here) as "text (code N)".
std::string ErrorText(std::uint32_t error);

// What is wrong with the directory or the objects in it (another owner,
// writable by others, a link, too small), and where to look further. Each
// item is one line without a final line feed.
std::vector<std::string> NamedObjectHints();

// InitShareMem failed: the reason, the step that fails now when vvctl tries
// the same steps itself, and the hints, on standard error.
void ReportInitFailure();

}  // namespace vvctl

#endif  // VVCTL_NAMED_OBJECTS_H_
