#include "named_objects.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "VuVezodEduVer_c.h"
#include "segment/shared_segment.h"

namespace vvctl {

namespace {

std::string Narrow(const VuVezodEduVer::WideChar* name) {
  std::string out;
  for (; *name != 0; ++name) out += static_cast<char>(*name);  // ASCII names
  return out;
}

std::string UserName(uid_t uid) {
  const passwd* entry = getpwuid(uid);
  std::string name = entry != nullptr ? entry->pw_name : "uid";
  return name + " (uid " + std::to_string(uid) + ")";
}

void Inspect(const std::string& path, std::uint32_t min_size,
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

// Why the object directory failed and what to do where it was printed: a
// directory whose parent is missing (a chroot or a container without
// /dev/shm), or one the library does not trust.
std::string DirectoryHint(const ObjectPlace& place) {
  const bool from_variable = place.reason.find(VVE_OBJECT_DIR_VARIABLE) != std::string::npos;
  std::string hint = "object directory " + place.directory + ": " + ErrorText(place.error) + ". ";
  if (place.error == ENOENT) {
    hint += from_variable ? "Its parent directory must exist; the library makes only the last part. "
                          : "Its parent directory does not exist here (as in a chroot or a "
                            "container without /dev/shm). ";
  } else {
    hint += "The library keeps your objects there and trusts it only when it is your own "
            "directory, closed to group and others. ";
  }
  return hint + "Every process that shares the values may name another directory, the same for "
                "all of them, made 0700 when missing: export " +
         VVE_OBJECT_DIR_VARIABLE "=/tmp/vve-objects-" + std::to_string(geteuid());
}

}  // namespace

ObjectPlace FindObjectPlace() {
  char path[VVE_OBJECT_DIRECTORY_MAX];
  char reason[256];
  ObjectPlace place;
  place.error = vve_object_directory(path, sizeof path, reason, sizeof reason);
  place.directory = path;
  place.reason = reason;
  return place;
}

std::string MappingFileName() { return Narrow(VuVezodEduVer::kMappingName); }

std::string MappingPath() {
  return FindObjectPlace().directory + "/" + MappingFileName();
}

std::string MutexPath() {
  return FindObjectPlace().directory + "/" + Narrow(VuVezodEduVer::kMutexName);
}

std::string ErrorText(std::uint32_t error) {
  return std::string(std::strerror(static_cast<int>(error))) + " (code " +
         std::to_string(error) + ")";
}

std::vector<std::string> NamedObjectHints() {
  std::vector<std::string> hints;
  Inspect(MappingPath(), VVE_RECORD_SIZE, hints);
  Inspect(MutexPath(), 0, hints);
  const ObjectPlace place = FindObjectPlace();
  if (place.error != 0) hints.push_back(DirectoryHint(place));
  if (hints.empty()) {
    hints.push_back("check the objects with: ls -l " + MappingPath() + " " + MutexPath());
  }
  hints.push_back("the library's trace line goes to syslog at debug level, e.g. "
                  "journalctl -p debug -t vvctl, where a system log runs");
  return hints;
}

void ReportInitFailure() {
  std::fputs("vvctl: InitShareMem failed: the shared segment or mutex could not be "
             "opened (see the system log at debug level)\n",
             stderr);
  char text[512];
  if (vve_last_failure(text, sizeof text) > 0) std::fprintf(stderr, "vvctl: %s\n", text);
  std::uint32_t code = 0;
  std::string step;
  switch (vve_last_failure_step(&code)) {
    case VVE_STEP_MAPPING:
      step = "cannot open the shared segment " + MappingPath();
      break;
    case VVE_STEP_VIEW:
      step = "cannot map the shared segment " + MappingPath();
      break;
    case VVE_STEP_MUTEX:
      step = "cannot open the named mutex " + MutexPath();
      break;
  }
  if (!step.empty()) std::fprintf(stderr, "vvctl: %s: %s\n", step.c_str(), ErrorText(code).c_str());
  for (const std::string& hint : NamedObjectHints()) {
    std::fprintf(stderr, "hint: %s\n", hint.c_str());
  }
}

}  // namespace vvctl
