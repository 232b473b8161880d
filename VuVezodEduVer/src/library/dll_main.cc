// The DLL's entry. The process-wide instance is built by static
// initialisation and its command table is filled by InitShareMem; FreeLibrary
// frees it (a null `reserved`: an unload, not the process's exit, where
// other threads may still be inside calls).
#include <windows.h>

#include "library/process_instance.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    VuVezodEduVer::ReleaseProcessInstance();
  }
  return TRUE;
}
