// The DLL's entry. The process-wide instance is built by static
// initialisation; FreeLibrary frees it (a null `reserved`: an unload, not
// the process's exit, where other threads may still be inside calls).
//
// An unload also frees what the statically linked C++ runtime keeps for the
// life of the module and gives back only through __gnu_cxx::__freeres: the
// arena from which exceptions are thrown when the heap is exhausted (some
// 18 KB on 32-bit, 73 KB on 64-bit), which every load allocates anew. No
// exception is thrown after it: the module is on its way out.
#include <windows.h>

#include "library/process_instance.h"

namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    VuVezodEduVer::ReleaseProcessInstance();
    __gnu_cxx::__freeres();
  }
  return TRUE;
}
