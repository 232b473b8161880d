/* A C DLL with nothing but the unwinder's registration of its DWARF unwind
 * tables: naming _Unwind_Find_FDE links in libgcc's unwind-dw2-fde.o, whose
 * __register_frame_info g++'s start-up code (crtbegin.o) then calls at each
 * load, and __deregister_frame_info at each unload. What that keeps by
 * itself is what dll_life measures here; on 32-bit it is the semaphore of
 * the unwinder's lock (unwind-dw2-fde.o creates it with CreateSemaphoreW and
 * imports no CloseHandle). */
#include <string.h>

void* _Unwind_Find_FDE(void* pc, void* bases);

/* Exported, so that the reference is kept. */
__declspec(dllexport) void* (*const vve_frames_find)(void*, void*) = _Unwind_Find_FDE;

__declspec(dllexport) int vve_frames_only(const char* text) { return (int)strlen(text); }
