#include "path_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VuVezodEduVer::testing {

namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string Content(const std::string& path) {
  std::string content;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return content;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
    content.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return content;
}

}  // namespace

PathState StateOf(const std::string& path) {
  PathState state;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return state;
  state.exists = true;
  state.mode = st.st_mode;
  state.owner = st.st_uid;
  state.size = st.st_size;
  state.modified_ns = Nanoseconds(st.st_mtim);
  state.changed_ns = Nanoseconds(st.st_ctim);
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n > 0) state.link_target.assign(target, static_cast<std::size_t>(n));
  } else if (S_ISREG(st.st_mode)) {
    state.content = Content(path);
  }
  return state;
}

void PrintTo(const PathState& state, std::ostream* out) {
  if (!state.exists) {
    *out << "nothing";
    return;
  }
  *out << "mode " << std::oct << state.mode << std::dec << ", owner " << state.owner
       << ", " << state.size << " bytes, modified " << state.modified_ns << ", changed "
       << state.changed_ns;
  if (!state.link_target.empty()) *out << ", link to " << state.link_target;
}

}  // namespace VuVezodEduVer::testing
