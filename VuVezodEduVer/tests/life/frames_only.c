/* A C DLL with nothing but the unwinder's registration of its DWARF unwind
 * tables: naming __register_frame_info links libgcc's unwinder in, and
 * mingw-w64's start-up code then registers the tables at each load and
 * takes them back at each unload. What that keeps by itself is what
 * dll_life measures here; on 32-bit it is the semaphore of the unwinder's
 * lock (libgcc_eh's unwind-dw2-fde.o creates it with CreateSemaphoreW and
 * imports no CloseHandle). */
#include <string.h>

void __register_frame_info(const void*, void*);

/* Exported, so that the reference is kept. */
__declspec(dllexport) void (*const vve_frames_register)(const void*, void*) =
    __register_frame_info;

__declspec(dllexport) int vve_frames_only(const char* text) { return (int)strlen(text); }
