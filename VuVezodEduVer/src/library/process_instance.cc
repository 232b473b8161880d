#include "library/process_instance.h"

#include "library/share_mem.h"

namespace VuVezodEduVer {

namespace {

void ForgetInForkedChild();

// Not destroyed at the process's exit: threads still calling meet it whole.
Instance& MakeProcessInstance() {
  auto* instance = new Instance(platform::NativePlatform());
  instance->platform.OnForkChild(&ForgetInForkedChild);
  return *instance;
}

Instance& process_instance = MakeProcessInstance();

void ForgetInForkedChild() { ForgetInForkedChild(process_instance); }

}  // namespace

Instance& ProcessInstance() { return process_instance; }

void ReleaseProcessInstance() { delete &process_instance; }

}  // namespace VuVezodEduVer
