#include "removed_objects.h"

namespace vvctl {

std::string RemovedHoldersLine(const std::vector<long>& holders) {
  if (holders.empty()) return "";
  std::string pids;
  for (const long pid : holders) pids += (pids.empty() ? "" : ", ") + std::to_string(pid);
  return std::string(holders.size() == 1 ? "process " : "processes ") + pids +
         (holders.size() == 1 ? " holds" : " hold") +
         " a segment of this name whose objects were removed (by rm, or by logind's RemoveIPC "
         "at a logout): their values are not in this one; they rejoin by ExitShareMem and "
         "InitShareMem (vvctl publish --hold does so by itself)";
}

}  // namespace vvctl
