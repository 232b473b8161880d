/* A program built for the MSVC ABI (clang --target=*-pc-windows-msvc,
 * lld-link) without any C runtime, linked against VuVezodEduVer.lib: it
 * checks every value that another process published. It is compiled with
 * __vectorcall as the default convention (/Gv), which the library's header
 * never takes: VVE_CALL names its convention. Its only other imports are
 * three kernel32 functions, declared here with theirs. */
#include "linked_calls.h"

#if defined(_M_IX86)
#define WINAPI_CALL __stdcall
#else
#define WINAPI_CALL __cdecl
#endif

__declspec(dllimport) void* WINAPI_CALL GetStdHandle(unsigned long which);
__declspec(dllimport) int WINAPI_CALL WriteFile(void* file, const void* bytes,
                                                unsigned long count, unsigned long* written,
                                                void* overlapped);
__declspec(dllimport) void WINAPI_CALL ExitProcess(unsigned int code);

#define STD_OUTPUT ((unsigned long)-11)

static void write_text(const char* text) {
  unsigned long n = 0, written = 0;
  while (text[n] != '\0') ++n;
  WriteFile(GetStdHandle(STD_OUTPUT), text, n, &written, 0);
}

static void say(int ok, const char* what) {
  write_text(ok ? "ok: " : "FAILED: ");
  write_text(what);
  write_text("\n");
}

void __cdecl mainCRTStartup(void) {
  struct vve_calls vve;
  int failed;
  linked_calls(&vve);
  failed = peer_read(&vve, say);
  write_text(failed == 0 ? "0 failed\n" : "some failed\n");
  ExitProcess(failed == 0 ? 0 : 1);
}
