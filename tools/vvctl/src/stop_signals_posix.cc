#include "stop_signals.h"

#include <signal.h>

#include <cerrno>
#include <ctime>

namespace vvctl {

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void BlockStopSignals() {
  const sigset_t set = StopSet();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
}

int WaitForStopSignal(long timeout_ms) {
  const sigset_t set = StopSet();
  while (true) {
    int signal_number = -1;
    if (timeout_ms < 0) {
      if (sigwait(&set, &signal_number) == 0) return signal_number;
      continue;
    }
    timespec timeout;
    timeout.tv_sec = timeout_ms / 1000;
    timeout.tv_nsec = (timeout_ms % 1000) * 1000000L;
    signal_number = sigtimedwait(&set, nullptr, &timeout);
    if (signal_number > 0) return signal_number;
    if (errno == EAGAIN) return 0;
    // EINTR: another signal interrupted the wait; the remaining time is
    // not tracked, which only lengthens one interval.
  }
}

}  // namespace vvctl
