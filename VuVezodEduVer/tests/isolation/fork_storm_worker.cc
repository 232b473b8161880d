// A process of the fork test: one thread attaches and leaves in a loop
// while the main thread makes CHILDREN children by fork, which never call
// the library. Each child looks at what it inherited of the objects in
// VUVEZODEDUVER_OBJECT_DIR, a view (in /proc/self/maps) or a descriptor (in
// /proc/self/fd), tells the worker, and then lives on, holding whatever it
// has. The worker prints
//   "children N mapped M descriptors D"
// once every child has told, and at the next line of its standard input
// kills the children and ends.
// usage: vve_fork_storm_worker CHILDREN
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "VuVezodEduVer.h"

namespace {

constexpr char kMapped = 1;
constexpr char kDescriptor = 2;

char g_maps[1 << 20];

// Whether /proc/self/maps names a file in `dir`; system calls only, as
// fits the child of a process with threads.
bool MapsAFileIn(const char* dir) {
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t length = 0;
  ssize_t n;
  while (length < sizeof g_maps && (n = read(fd, g_maps + length, sizeof g_maps - length)) > 0) {
    length += static_cast<std::size_t>(n);
  }
  close(fd);
  return memmem(g_maps, length, dir, std::strlen(dir)) != nullptr;
}

bool HasADescriptorIn(const char* dir) {
  for (int fd = 3; fd < 1024; ++fd) {
    char link[32];
    char target[512];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n > 0 && std::strncmp(target, dir, std::strlen(dir)) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = std::getenv("VUVEZODEDUVER_OBJECT_DIR");
  if (argc != 2 || dir == nullptr) {
    std::fprintf(stderr, "usage: VUVEZODEDUVER_OBJECT_DIR=DIR vve_fork_storm_worker CHILDREN\n");
    return 2;
  }
  const int children = std::atoi(argv[1]);
  int reports[2];
  if (pipe(reports) != 0) return 1;

  std::atomic<bool> stop{false};
  std::thread churn([&stop] {
    while (!stop.load()) {
      VuVezodEduVer::InitShareMem();
      VuVezodEduVer::SetVer("churn");
      VuVezodEduVer::ExitShareMem();
    }
  });
  std::vector<pid_t> pids;
  for (int i = 0; i < children; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(reports[0]);
      const char seen = static_cast<char>((MapsAFileIn(dir) ? kMapped : 0) |
                                          (HasADescriptorIn(dir) ? kDescriptor : 0));
      if (write(reports[1], &seen, 1) != 1) _exit(1);
      for (;;) pause();
    }
    if (pid > 0) pids.push_back(pid);
  }
  stop.store(true);
  churn.join();
  close(reports[1]);

  int mapped = 0, descriptors = 0;
  char seen;
  for (std::size_t told = 0; told < pids.size() && read(reports[0], &seen, 1) == 1; ++told) {
    if (seen & kMapped) ++mapped;
    if (seen & kDescriptor) ++descriptors;
  }
  std::printf("children %zu mapped %d descriptors %d\n", pids.size(), mapped, descriptors);
  std::fflush(stdout);
  char c;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
  }
  for (const pid_t pid : pids) kill(pid, SIGKILL);
  for (const pid_t pid : pids) waitpid(pid, nullptr, 0);
  return 0;
}
