// SIGINT, SIGTERM and SIGHUP as a request to stop: blocked, and taken
// synchronously, so that the hold and watch loops end cleanly.
#ifndef VVCTL_STOP_SIGNALS_H_
#define VVCTL_STOP_SIGNALS_H_

namespace vvctl {

// Restores the default action (a shell starts background jobs with SIGINT
// ignored) and blocks the signals.
void BlockStopSignals();

// Waits at most `timeout_ms` (forever when negative) for one of them; the
// signal's number, or 0 when the time ran out.
int WaitForStopSignal(long timeout_ms);

}  // namespace vvctl

#endif  // VVCTL_STOP_SIGNALS_H_
