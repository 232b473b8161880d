// What is at a path, as far as a refusal must leave it as it was: the kind
// of file, owner, mode, size, times, link target and bytes. Hostile-object
// tests take it before and after and compare.
#ifndef VUVEZODEDUVER_TESTS_HOSTILE_PATH_STATE_H_
#define VUVEZODEDUVER_TESTS_HOSTILE_PATH_STATE_H_

#include <sys/types.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace VuVezodEduVer::testing {

struct PathState {
  bool exists = false;
  mode_t mode = 0;  // type and permission bits
  uid_t owner = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  std::string link_target;  // symbolic links only
  std::string content;      // regular files only

  bool operator==(const PathState&) const = default;
};

// The state of the path itself, not of what a link there points to.
PathState StateOf(const std::string& path);

void PrintTo(const PathState& state, std::ostream* out);

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_HOSTILE_PATH_STATE_H_
