#include "library/process_instance.h"

#include "library/share_mem.h"
#include "segment/call_records.h"

namespace VuVezodEduVer {

namespace {

void ForgetInForkedChild();

// Not destroyed at the process's exit: threads still calling meet it whole.
Instance& MakeProcessInstance() {
  auto* instance = new Instance(platform::NativePlatform(), platform::NativeCodePageCodec());
  instance->platform.OnForkChild(&ForgetInForkedChild);
  return *instance;
}

}  // namespace

Instance* const process_instance_detail::instance = &MakeProcessInstance();

namespace {

void ForgetInForkedChild() { ForgetInForkedChild(*process_instance_detail::instance); }

}  // namespace

void ReleaseProcessInstance() {
  delete process_instance_detail::instance;
  FreeCallRecords();
}

}  // namespace VuVezodEduVer
