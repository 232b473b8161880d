#include "removed_objects.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace vvctl {

std::vector<long> HoldersOfRemovedSegment(const std::string& mapping_path) {
  // Linux names a mapped file whose name was removed by its old path and
  // this mark; the maps of other users' processes cannot be read.
  const std::string removed = mapping_path + " (deleted)";
  std::vector<long> holders;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return holders;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0' || pid == getpid()) continue;
    std::ifstream maps(std::string("/proc/") + entry->d_name + "/maps");
    for (std::string line; std::getline(maps, line);) {
      if (line.size() >= removed.size() &&
          line.compare(line.size() - removed.size(), removed.size(), removed) == 0) {
        holders.push_back(pid);
        break;
      }
    }
  }
  closedir(proc);
  return holders;
}

}  // namespace vvctl
