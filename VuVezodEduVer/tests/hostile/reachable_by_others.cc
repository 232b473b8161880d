#include "reachable_by_others.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace VuVezodEduVer::testing {
namespace {

// The name of the first step of `path` that others cannot pass, or "".
std::string FirstClosedStep(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return path + " (" + std::strerror(errno) + ")";
  const std::string full = resolved;
  for (std::size_t end = full.find('/', 1);; end = full.find('/', end + 1)) {
    const std::string step = end == std::string::npos ? full : full.substr(0, end);
    struct stat st = {};
    if (stat(step.c_str(), &st) != 0) return step + " (" + std::strerror(errno) + ")";
    const bool open = S_ISDIR(st.st_mode) ? (st.st_mode & S_IXOTH) != 0 : (st.st_mode & S_IROTH) != 0;
    if (!open) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
      return step + " (mode " + mode + ")";
    }
    if (end == std::string::npos) return "";
  }
}

bool CopyFile(const std::string& from, const std::string& to, mode_t mode) {
  {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !(out << in.rdbuf())) return false;
  }
  return chmod(to.c_str(), mode) == 0;
}

// The files of the libraries that `program` loads, as the loader finds them.
std::vector<std::string> LoadedLibraries(const std::string& program) {
  std::string quoted = "'";
  for (char c : program) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  std::vector<std::string> files;
  FILE* listing = popen(("LD_TRACE_LOADED_OBJECTS=1 " + quoted + " 2>&1").c_str(), "r");
  if (listing == nullptr) return files;
  char line[4096];
  while (std::fgets(line, sizeof line, listing) != nullptr) {
    // "\tlibname.so.1 => /path/libname.so.1 (0x...)"
    const char* arrow = std::strstr(line, "=> /");
    if (arrow == nullptr) continue;
    std::string file = arrow + 3;
    file = file.substr(0, file.find(" ("));
    files.push_back(file);
  }
  pclose(listing);
  return files;
}

}  // namespace

bool OthersCanReach(const std::string& path) { return FirstClosedStep(path).empty(); }

std::string MakeDirectoryOthersCanReach(const char* label) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string passed_over;
  for (const std::string& base :
       {std::string(tmpdir != nullptr ? tmpdir : ""), std::string("/tmp"), std::string("/var/tmp")}) {
    if (base.empty()) continue;
    const std::string closed = FirstClosedStep(base);
    if (!closed.empty()) {
      passed_over += "; " + base + ": " + closed + " is closed to others";
      continue;
    }
    std::string path = base + "/vve-" + label + ".XXXXXX";
    if (mkdtemp(path.data()) == nullptr || chmod(path.c_str(), 0755) != 0) {
      passed_over += "; " + path + ": " + std::strerror(errno);
      continue;
    }
    return path;
  }
  ADD_FAILURE() << "no directory that other users can reach for the processes of another "
                   "user this test runs" << passed_over;
  return {};
}

std::vector<std::string> CopyForOtherUsers(const std::string& program,
                                           const std::string& directory) {
  for (const std::string& library : LoadedLibraries(program)) {
    if (OthersCanReach(library)) continue;
    const std::string copy = directory + "/" + library.substr(library.rfind('/') + 1);
    if (!CopyFile(library, copy, 0644)) {
      ADD_FAILURE() << "cannot copy " << library << " to " << copy;
      return {};
    }
  }
  const std::string copy = directory + "/" + program.substr(program.rfind('/') + 1);
  if (!CopyFile(program, copy, 0755)) {
    ADD_FAILURE() << "cannot copy " << program << " to " << copy;
    return {};
  }
  return {"LD_LIBRARY_PATH=" + directory, copy};
}

}  // namespace VuVezodEduVer::testing
