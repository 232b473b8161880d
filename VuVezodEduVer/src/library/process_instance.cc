#include "library/process_instance.h"

namespace VuVezodEduVer {

namespace {

Instance process_instance(platform::NativePlatform());

}  // namespace

Instance& ProcessInstance() { return process_instance; }

}  // namespace VuVezodEduVer
