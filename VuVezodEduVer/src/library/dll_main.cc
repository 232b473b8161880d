// The DLL's entry. It has nothing to do: the process-wide instance is built
// by static initialisation and its command table is filled by InitShareMem.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
