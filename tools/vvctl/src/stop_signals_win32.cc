#include "stop_signals.h"

#include <windows.h>

namespace vvctl {

namespace {

// Set by the console's control handler (a thread of its own), waited on by
// the hold and watch loops. Manual reset: once asked to stop, every later
// wait sees it too.
HANDLE StopEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI OnControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      SetEvent(StopEvent());
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void BlockStopSignals() {
  StopEvent();
  // A process started with Ctrl-C ignored (CREATE_NEW_PROCESS_GROUP) takes
  // it again, as the POSIX build restores SIGINT's default.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

int WaitForStopSignal(long timeout_ms) {
  const DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
  return WaitForSingleObject(StopEvent(), wait) == WAIT_OBJECT_0 ? 2 : 0;
}

}  // namespace vvctl
