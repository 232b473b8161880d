// A writer that dies inside a write, at a moment of the test's choosing:
// it attaches with the library's own code linked in, stores 1000 × 'A' in
// the user state, then, under the lock and with the journal entry made as
// SetUserState makes it, overwrites the first 500 bytes with 'B' and kills
// itself before the zero byte and before the entry is marked empty. A
// reader must then find the 1000 × 'A' (the journal put back), never
// 500 × 'B' + 500 × 'A'. With "tear" it stores nothing first: it tears
// whatever value the user state holds.
// usage: vve_torn_writer [tear]     (prints "dying" just before it dies)
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <iostream>
#include <string>

#include "library/share_mem.h"
#include "publish/setters.h"
#include "segment/field_journal.h"
#include "segment/segment_lock.h"

namespace vv = VuVezodEduVer;

int main(int argc, char** argv) {
  const bool tear = argc == 2 && std::strcmp(argv[1], "tear") == 0;
  vv::Instance instance(vv::platform::NativePlatform(), vv::platform::NativeCodePageCodec());
  if (vv::InitShareMem(instance) != 1 ||
      (!tear && vv::SetUserState(instance, std::string(1000, 'A')) != 1)) {
    std::cout << "not ready" << std::endl;
    return 1;
  }
  vv::SegmentLock lock(instance.state);
  if (!lock.acquired() || instance.state.journal == nullptr) {
    std::cout << "no lock" << std::endl;
    return 1;
  }
  vv::SharedSegment& segment = *instance.state.view;
  const vv::JournaledChange change(instance.state.journal, segment,
                                   offsetof(vv::SharedSegment, userState),
                                   sizeof segment.userState);
  std::memset(segment.userState, 'B', 500);
  std::cout << "dying" << std::endl;
  raise(SIGKILL);
  return 1;
}
