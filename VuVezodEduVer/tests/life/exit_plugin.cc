// A plug-in that leaves the segment when the loader detaches it, as plug-ins
// do: by vve_release or vve_exit_share_mem in its DllMain, or by the end of
// a global vve::Session (its static destruction). Built against the
// library's import library, so that the loader detaches it first.
#include <windows.h>

#include <optional>

#include "vve.hpp"

namespace {

enum LeaveBy { kRelease = 1, kExitShareMem = 2, kGlobalSession = 3 };

int leave_by = 0;
std::optional<vve::Session> session;

}  // namespace

// Takes the plug-in's hold, to be left by `how` (a LeaveBy); 1 when held.
extern "C" __declspec(dllexport) int exit_plugin_start(int how) {
  leave_by = how;
  switch (how) {
    case kRelease:
      return vve_acquire();
    case kExitShareMem:
      return vve_init_share_mem();
    case kGlobalSession:
      try {
        session.emplace();
        return 1;
      } catch (const vve::Error&) {
        return 0;
      }
    default:
      return 0;
  }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) {
    if (leave_by == kRelease) vve_release();
    if (leave_by == kExitShareMem) vve_exit_share_mem();
  }
  return TRUE;
}
