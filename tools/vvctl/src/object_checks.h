// What vvctl tells about the named objects that only the OS can say: where
// an object's name lives, the system's words for an error code, what is
// wrong with an object found there. One implementation per OS.
#ifndef VVCTL_OBJECT_CHECKS_H_
#define VVCTL_OBJECT_CHECKS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vvctl {

// The object `name` in the library's object directory (a file path on
// POSIX; on Windows, where the directory is empty, the name in the
// session's namespace).
std::string ObjectPath(const std::string& directory, const std::string& name);

// The system's words for a native error code (errno, GetLastError).
std::string SystemErrorText(std::uint32_t code);

// Appends one line to `hints` when the object at `path` is one the library
// refuses (a link, another owner's, writable by others, smaller than
// `min_size`); nothing when it is missing or sound.
void InspectObject(const std::string& path, std::uint32_t min_size,
                   std::vector<std::string>& hints);

// The remedy when the object directory cannot be used.
std::string DirectoryHint();

// How to look at the objects when nothing wrong was found.
std::string LookAtObjectsHint(const std::string& mapping, const std::string& mutex);

// Where the library's trace line went.
const char* TraceDestination();

}  // namespace vvctl

#endif  // VVCTL_OBJECT_CHECKS_H_
