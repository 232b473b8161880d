// Publishes a version and reads it back through the installed library.
// Exits 0 and prints "consumer: ok" when the answer matches.
#include <VuVezodEduVer.h>

#include <cstdio>
#include <string>

namespace {

VuVezodEduVer::WideText Wide(const std::string& ascii) {
  return VuVezodEduVer::WideText(ascii.begin(), ascii.end());
}

}  // namespace

int main() {
  if (VuVezodEduVer::InitShareMem() != 1) {
    std::fprintf(stderr, "consumer: InitShareMem failed\n");
    return 1;
  }
  const std::string version = "consumer-1.0";
  int status = 0;
  if (VuVezodEduVer::SetVer(version) != 1) {
    std::fprintf(stderr, "consumer: SetVer failed\n");
    status = 1;
  } else {
    VuVezodEduVer::WideText answer;
    const std::uint32_t code = VuVezodEduVer::GetDataByCmd(Wide("GetVer"), answer);
    if (code != 1 || answer != Wide(version)) {
      std::fprintf(stderr, "consumer: GetVer answered code %u with %zu code units\n",
                   static_cast<unsigned>(code), answer.size());
      status = 1;
    }
  }
  VuVezodEduVer::ExitShareMem();
  if (status == 0) std::puts("consumer: ok");
  return status;
}
