// A process of the churn test: it attaches and leaves over and over until
// it is killed. Each round: InitShareMem, a read of every field (each must be
// empty or well formed), a write of the switch, ExitShareMem, and one byte
// appended to the counter file. It ends on the first thing that goes wrong,
// with a status that says what:
//   3 InitShareMem failed   4 a read failed or was not well formed
//   5 the write failed
// It also ends when the process that started it does.
// usage: vve_churn_worker COUNTER_FILE
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <random>

#include "VuVezodEduVer.h"
#include "fields.h"

namespace vv = VuVezodEduVer;

namespace {

int Round(std::mt19937& random) {
  if (vv::InitShareMem() != 1) return 3;
  for (const vv::testing::Field& field : vv::testing::kFields) {
    const vv::testing::Reading reading =
        vv::testing::Read(field, static_cast<std::uint32_t>(random()));
    if (reading.code != 1 || !reading.ascii || !vv::testing::WellFormed(field, reading.text)) {
      std::cerr << "churn: " << field.tag << " reads " << reading.code << " \""
                << reading.text << "\"\n";
      return 4;
    }
  }
  if (vv::SetOpenChargeSong(static_cast<int>(random() % 2)) != 1) return 5;
  vv::ExitShareMem();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const pid_t parent = getppid();
  if (argc != 2 || prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) return 2;
  const int counter = open(argv[1], O_WRONLY | O_APPEND | O_CLOEXEC);
  if (counter < 0) return 2;
  std::mt19937 random(static_cast<unsigned>(getpid()));
  for (;;) {
    if (const int status = Round(random)) return status;
    if (write(counter, "r", 1) != 1) return 2;
  }
}
