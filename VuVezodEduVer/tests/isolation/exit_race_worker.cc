// Threads that go on calling the library while the process exits: main
// returns while they are inside calls, so the calls meet the exit's
// destruction of static objects. Exits 0 unless something crashed.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "VuVezodEduVer.h"

namespace vv = VuVezodEduVer;

int main() {
  if (vv::InitShareMem() != 1) return 3;
  vv::SetVer("racing the exit");
  std::atomic<int> started{0};
  for (int i = 0; i < 4; ++i) {
    std::thread([&started, i] {
      started.fetch_add(1);
      vv::WideText answer;
      for (;;) {
        if (i % 2 == 0) {
          vv::GetDataByCmd(u"GetConfig?section=netsong&key=searchserverdns1", answer);
          vv::GetDataByCmd(u"GetVer", answer);
        } else {
          vv::SetConfig("Netsong", "SearchServerDNS1", "dns.example");
        }
      }
    }).detach();
  }
  while (started.load() < 4) std::this_thread::yield();
  return 0;
}
