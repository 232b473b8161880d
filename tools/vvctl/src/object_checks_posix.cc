#include "object_checks.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "VuVezodEduVer_c.h"

namespace vvctl {

namespace {

std::string UserName(uid_t uid) {
  const passwd* entry = getpwuid(uid);
  std::string name = entry != nullptr ? entry->pw_name : "uid";
  return name + " (uid " + std::to_string(uid) + ")";
}

}  // namespace

void InspectObject(const std::string& path, std::uint32_t min_size,
                   std::vector<std::string>& hints) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  const std::string remove =
      " Remove it (rm " + path + ") once no process that uses it runs.";
  if (S_ISLNK(st.st_mode)) {
    hints.push_back(path + " is a symbolic link, which the library refuses." + remove);
  } else if (!S_ISREG(st.st_mode)) {
    hints.push_back(path + " is not a regular file, which the library refuses." + remove);
  } else if (st.st_uid != geteuid()) {
    hints.push_back(path + " belongs to " + UserName(st.st_uid) + ", not to you, " +
                    UserName(geteuid()) +
                    "; the library opens only objects of its own user. Run as "
                    "that user, or remove it once none of its processes runs.");
  } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    hints.push_back(path + " is writable by group or others (mode " + mode +
                    "), which the library refuses." + remove);
  } else if (min_size > 0 && st.st_size < static_cast<off_t>(min_size)) {
    hints.push_back(path + " is " + std::to_string(st.st_size) +
                    " bytes, smaller than the " + std::to_string(min_size) +
                    "-byte segment; a process holding it uses another layout.");
  }
}

// What is wrong with the directory, and what to do about it in that case,
// is the library's failure text, which ReportInitFailure prints first; this
// remedy always serves.
std::string DirectoryHint() {
  return "every process that shares the values may name another directory, the same for all "
         "of them, made 0700 when missing: export " VVE_OBJECT_DIR_VARIABLE "=/tmp/vve-objects-" +
         std::to_string(geteuid());
}

std::string ObjectPath(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

std::string SystemErrorText(std::uint32_t code) { return std::strerror(static_cast<int>(code)); }

std::string LookAtObjectsHint(const std::string& mapping, const std::string& mutex) {
  return "check the objects with: ls -l " + mapping + " " + mutex;
}

const char* TraceDestination() {
  return "sent to syslog at debug level, e.g. journalctl -p debug -t vvctl";
}

}  // namespace vvctl
