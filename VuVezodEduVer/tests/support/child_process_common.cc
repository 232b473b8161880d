#include "support/child_process.h"

namespace VuVezodEduVer::testing {

std::string ChildProcess::Ask(const std::string& line) {
  if (!Send(line)) return std::string();
  return ReadLine();
}

std::string HelperProgram(const std::string& name) {
#if defined(_WIN32)
  return ExecutableDirectory() + name + ".exe";
#else
  return ExecutableDirectory() + name;
#endif
}

}  // namespace VuVezodEduVer::testing
