// InitShareMem with the Nth heap allocation failing, for each N until one
// call meets no failure. For each N it prints one line:
//   N RESULT OPEN_AFTER_INIT OPEN_AFTER_EXIT
// RESULT is InitShareMem's result or "threw"; the counts are this process's
// descriptors of the named objects after InitShareMem and after
// ExitShareMem. The last line is "done N".
// usage: vve_alloc_failure_worker OBJECT_DIRECTORY
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include "VuVezodEduVer.h"

namespace {

// Allocations left before the failing one; negative: none fails.
thread_local long t_allocations_left = -1;
thread_local bool t_failed = false;

void* Allocate(std::size_t size) {
  if (t_allocations_left == 0) {
    t_allocations_left = -1;
    t_failed = true;
    return nullptr;
  }
  if (t_allocations_left > 0) --t_allocations_left;
  return std::malloc(size == 0 ? 1 : size);
}

// Descriptors of this process that name a file in `directory`.
int OpenIn(const std::string& directory) {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  while (const dirent* entry = readdir(fds)) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string path(target, static_cast<std::size_t>(n));
    if (path.rfind(directory + "/", 0) == 0) ++count;
  }
  closedir(fds);
  return count;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vve_alloc_failure_worker OBJECT_DIRECTORY\n";
    return 2;
  }
  const std::string directory = argv[1];
  for (long n = 0; n < 200; ++n) {
    std::string result;
    t_failed = false;
    t_allocations_left = n;
    try {
      result = std::to_string(VuVezodEduVer::InitShareMem());
    } catch (...) {
      result = "threw";
    }
    t_allocations_left = -1;
    const int after_init = OpenIn(directory);
    VuVezodEduVer::ExitShareMem();
    std::cout << n << " " << result << " " << after_init << " " << OpenIn(directory)
              << std::endl;
    if (!t_failed) {
      std::cout << "done " << n << std::endl;
      return 0;
    }
  }
  return 1;
}
