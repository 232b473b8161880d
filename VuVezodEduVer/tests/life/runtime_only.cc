// A DLL with nothing but the C++ runtime, linked as VuVezodEduVer.dll is
// (statically, win32 thread model): what loading and unloading such a DLL
// costs by itself, against which dll_life measures the library's own.
#include <string>

extern "C" __declspec(dllexport) int vve_runtime_only(const char* text) {
  return static_cast<int>(std::string(text).size());
}
