// The DLL's entry: static initialisation around it builds and destroys the
// command table; the entry itself has nothing to do.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
