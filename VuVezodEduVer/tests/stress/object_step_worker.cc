// A process of the step crash test. It attaches to the named objects and
// leaves them with the library's own code linked in, publishing VERSION in
// between, and stops for good at one step of one object (the step observer
// of the tests' build of the platform), so that the test can kill it there: it prints
// "paused at STEP" and waits for its standard input to end, or, with
// "stop", stops itself there (SIGSTOP), as a debugger would stop it. If it
// never meets the step it prints "finished".
// usage: vve_object_step_worker FILE_NAME STEP VERSION [stop]
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "library/share_mem.h"
#include "support/linux/linux_platform.h"
#include "publish/setters.h"

namespace vv = VuVezodEduVer;
using vv::platform::ObjectStep;

namespace {

struct NamedStep {
  const char* name;
  ObjectStep step;
};

constexpr NamedStep kSteps[] = {
    {"NameOpened", ObjectStep::kNameOpened}, {"GuardTaken", ObjectStep::kGuardTaken},
    {"Vetted", ObjectStep::kVetted},         {"HolderTried", ObjectStep::kHolderTried},
    {"Emptied", ObjectStep::kEmptied},       {"Sized", ObjectStep::kSized},
    {"Rebuilt", ObjectStep::kRebuilt},       {"Mapped", ObjectStep::kMapped},
    {"Initialized", ObjectStep::kInitialized}, {"Holding", ObjectStep::kHolding},
    {"Attached", ObjectStep::kAttached},     {"Leaving", ObjectStep::kLeaving},
    {"Unlinked", ObjectStep::kUnlinked},
};

const char* g_name = nullptr;
const NamedStep* g_step = nullptr;
bool g_stop = false;

void PauseAtTheStep(const char* name, ObjectStep step) {
  if (step != g_step->step || std::strcmp(name, g_name) != 0) return;
  const std::string line = std::string("paused at ") + g_step->name + "\n";
  if (write(STDOUT_FILENO, line.data(), line.size()) < 0) _exit(1);
  if (g_stop) raise(SIGSTOP);
  char c;
  while (read(STDIN_FILENO, &c, 1) > 0) {
  }
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "stop") == 0)) {
    std::cerr << "usage: vve_object_step_worker FILE_NAME STEP VERSION [stop]\n";
    return 2;
  }
  g_name = argv[1];
  g_stop = argc == 5;
  for (const NamedStep& step : kSteps) {
    if (std::strcmp(step.name, argv[2]) == 0) g_step = &step;
  }
  if (g_step == nullptr) {
    std::cerr << "no step " << argv[2] << "\n";
    return 2;
  }
  vv::testing::g_object_step_observer = &PauseAtTheStep;
  vv::Instance instance(vv::platform::NativePlatform(), vv::platform::NativeCodePageCodec());
  // What it could not do shows in the test's output: the test expects the
  // value published.
  if (vv::InitShareMem(instance) != 1) {
    std::cerr << "vve_object_step_worker: InitShareMem failed\n";
  } else if (vv::SetVer(instance, argv[3]) != 1) {
    std::cerr << "vve_object_step_worker: SetVer failed\n";
  }
  vv::ExitShareMem(instance);
  std::cout << "finished" << std::endl;
  return 0;
}
