// Stands in for syslog in a process that preloads it (LD_PRELOAD), so that
// a test can read what the library logs: each message is appended to the
// file that VVE_SYSLOG_CAPTURE names, as "<PRIORITY>MESSAGE", and the system
// log gets nothing. The checked variants are what fortified callers use.
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Capture(int priority, const char* format, std::va_list args) {
  const char* path = std::getenv("VVE_SYSLOG_CAPTURE");
  if (path == nullptr) return;
  char record[4096];
  const int head = std::snprintf(record, sizeof record, "<%d>", priority);
  std::vsnprintf(record + head, sizeof record - static_cast<std::size_t>(head), format, args);
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (write(fd, record, std::strlen(record)) < 0) {
    // Nothing to tell: the test finds the record missing.
  }
  close(fd);
}

}  // namespace

#define VVE_INTERPOSED extern "C" __attribute__((visibility("default")))

VVE_INTERPOSED void vsyslog(int priority, const char* format, std::va_list args) {
  Capture(priority, format, args);
}

VVE_INTERPOSED void syslog(int priority, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  Capture(priority, format, args);
  va_end(args);
}

VVE_INTERPOSED void __vsyslog_chk(int priority, int, const char* format, std::va_list args) {
  Capture(priority, format, args);
}

VVE_INTERPOSED void __syslog_chk(int priority, int, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  Capture(priority, format, args);
  va_end(args);
}
