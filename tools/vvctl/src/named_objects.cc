#include "named_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "VuVezodEduVer_c.h"
#include "object_checks.h"
#include "segment/shared_segment.h"

namespace vvctl {

namespace {

std::string Narrow(const VuVezodEduVer::WideChar* name) {
  std::string out;
  for (; *name != 0; ++name) out += static_cast<char>(*name);  // ASCII names
  return out;
}

// The library's failure text without its trace line ("CreateFileMapping
// fail: 0x0000000d: ") and the object's name ("mapping \"NAME\": " or
// "NAME: "): the cause in plain words, or "" when the text has none.
std::string PlainCause(std::string text, const std::string& trace) {
  if (text.rfind(trace, 0) != 0) return text;
  text.erase(0, trace.size());
  if (text.rfind(": ", 0) == 0) text.erase(0, 2);
  for (const std::string& name :
       {Narrow(VuVezodEduVer::kMappingName), Narrow(VuVezodEduVer::kMutexName)}) {
    for (const std::string& prefix :
         {"mapping \"" + name + "\": ", "mutex \"" + name + "\": ", name + ": "}) {
      if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    }
  }
  return text;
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

std::string MappingPath() { return ObjectPath(FindObjectPlace().directory, MappingFileName()); }

std::string MutexPath() {
  return ObjectPath(FindObjectPlace().directory, Narrow(VuVezodEduVer::kMutexName));
}

std::string ErrorText(std::uint32_t error) {
  return SystemErrorText(error) + " (code " + std::to_string(error) + ")";
}

std::vector<std::string> NamedObjectHints() {
  std::vector<std::string> hints;
  InspectObject(MappingPath(), VVE_RECORD_SIZE, hints);
  InspectObject(MutexPath(), 0, hints);
  if (FindObjectPlace().error != 0) hints.push_back(DirectoryHint());
  if (hints.empty()) hints.push_back(LookAtObjectsHint(MappingPath(), MutexPath()));
  return hints;
}

void ReportInitFailure() {
  // No step failed when no converter of the texts' code page could be had:
  // then the library's text is the whole story.
  std::uint32_t code = 0;
  const int failed_step = vve_last_failure_step(&code);
  char text[512] = "";
  vve_last_failure(text, sizeof text);
  std::string step, trace;
  switch (failed_step) {
    case VVE_STEP_MAPPING:
      step = "cannot open the shared segment " + MappingPath();
      trace = "CreateFileMapping fail: 0x";
      break;
    case VVE_STEP_VIEW:
      step = "cannot map the shared segment " + MappingPath();
      trace = "MapViewOfFile fail: 0x";
      break;
    case VVE_STEP_MUTEX:
      step = "cannot open the named mutex " + MutexPath();
      trace = "DeVavoDidid fail:";
      break;
    default:
      std::fprintf(stderr, "vvctl: InitShareMem failed%s%s\n", *text ? ": " : "", text);
      return;
  }
  // The trace line proper: its fixed words and, after a mapping or view
  // failure, the eight hex digits of the code.
  const std::string line(text, std::min(std::strlen(text), trace.size() + (trace.back() == 'x' ? 8 : 0)));
  // The system's word for the code, then the library's account of it.
  const std::string cause = PlainCause(text, line);
  std::fprintf(stderr, "vvctl: %s: %s%s%s\n", step.c_str(),
               code != 0 ? SystemErrorText(code).c_str() : "",
               code != 0 && !cause.empty() ? ": " : "", cause.c_str());
  for (const std::string& hint : NamedObjectHints()) {
    std::fprintf(stderr, "hint: %s\n", hint.c_str());
  }
  std::fprintf(stderr, "vvctl: InitShareMem failed with the trace line \"%s\" (%s)\n",
               line.c_str(), TraceDestination());
}

}  // namespace vvctl
