// The named objects behind the segment (files in this user's object
// directory, found by the library's own rule) and what vvctl can tell about
// why they cannot be opened.
#ifndef VVCTL_NAMED_OBJECTS_H_
#define VVCTL_NAMED_OBJECTS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vvctl {

// Where the library keeps the objects (vve_object_directory): those it
// holds, or where its rule finds them now.
struct ObjectPlace {
  std::string directory;
  std::string reason;
  std::uint32_t error = 0;  // why the directory cannot be used; 0: it can
};
ObjectPlace FindObjectPlace();

std::string MappingPath();  // <object directory>/<mapping name>
std::string MutexPath();    // <object directory>/<mutex name>
std::string MappingFileName();

// A native error code (errno here) as "text (code N)".
std::string ErrorText(std::uint32_t error);

// What is wrong with the directory or the objects in it (another owner,
// writable by others, a link, too small), and where to look further. Each
// item is one line without a final line feed.
std::vector<std::string> NamedObjectHints();

// InitShareMem failed: the reason, the step that failed and the hints, on
// standard error.
void ReportInitFailure();

}  // namespace vvctl

#endif  // VVCTL_NAMED_OBJECTS_H_
