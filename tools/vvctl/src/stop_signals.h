// A request to stop (SIGINT, SIGTERM and SIGHUP; on Windows Ctrl-C,
// Ctrl-Break and closing the console), taken synchronously, so that the hold
// and watch loops end cleanly. One implementation per OS.
#ifndef VVCTL_STOP_SIGNALS_H_
#define VVCTL_STOP_SIGNALS_H_

namespace vvctl {

// Restores the default action (a shell starts background jobs with SIGINT
// ignored) and blocks the signals; on Windows, installs the console's
// control handler.
void BlockStopSignals();

// Waits at most `timeout_ms` (forever when negative) for one of them; the
// signal's number (SIGINT's, 2, on Windows), or 0 when the time ran out.
int WaitForStopSignal(long timeout_ms);

}  // namespace vvctl

#endif  // VVCTL_STOP_SIGNALS_H_
