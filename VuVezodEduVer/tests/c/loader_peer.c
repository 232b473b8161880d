/* A Windows program that finds the library at run time, as C#, Python's
 * ctypes or a plug-in host do: LoadLibraryW, then GetProcAddress by the
 * undecorated names. Its command line is peer_main.h's. */
#include <stdio.h>
#include <windows.h>

#include "peer_main.h"

/* void (*)(void) converts to and from every function pointer type without
 * a warning; each is cast back to its own signature before any call. */
typedef void (*any_function)(void);

static any_function find(HMODULE library, const char* name, int* missing) {
  any_function f = (any_function)GetProcAddress(library, name);
  if (f == NULL) {
    printf("FAILED: GetProcAddress(\"%s\")\n", name);
    ++*missing;
  }
  return f;
}

int main(int argc, char** argv) {
  struct vve_calls vve;
  int missing = 0;
  HMODULE library = LoadLibraryW(L"VuVezodEduVer.dll");
  if (library == NULL) {
    printf("FAILED: LoadLibraryW: error %lu\n", GetLastError());
    return 1;
  }
  vve.init_share_mem = (int(VVE_CALL*)(void))find(library, "vve_init_share_mem", &missing);
  vve.exit_share_mem = (void(VVE_CALL*)(void))find(library, "vve_exit_share_mem", &missing);
  vve.set_ver = (int(VVE_CALL*)(const char*, size_t))find(library, "vve_set_ver", &missing);
  vve.set_user_state =
      (int(VVE_CALL*)(const char*, size_t))find(library, "vve_set_user_state", &missing);
  vve.set_open_charge_song =
      (int(VVE_CALL*)(int))find(library, "vve_set_open_charge_song", &missing);
  vve.set_config = (int(VVE_CALL*)(const char*, size_t, const char*, size_t, const char*,
                                   size_t))find(library, "vve_set_config", &missing);
  vve.get_data_by_cmd = (uint32_t(VVE_CALL*)(const uint16_t*, size_t, uint16_t*, size_t,
                                             size_t*))find(library, "vve_get_data_by_cmd",
                                                           &missing);
  vve.last_failure =
      (size_t(VVE_CALL*)(char*, size_t))find(library, "vve_last_failure", &missing);
  vve.version = (uint32_t(VVE_CALL*)(void))find(library, "vve_version", &missing);
  vve.set_user_state_utf8 =
      (int(VVE_CALL*)(const char*, size_t))find(library, "vve_set_user_state_utf8", &missing);
  vve.query_utf8 = (uint32_t(VVE_CALL*)(const char*, size_t, char*, size_t,
                                        size_t*))find(library, "vve_query_utf8", &missing);
  vve.segment_was_new =
      (int(VVE_CALL*)(void))find(library, "vve_segment_was_new", &missing);
  vve.segment_status = (int(VVE_CALL*)(void))find(library, "vve_segment_status", &missing);
  vve.read_record =
      (int(VVE_CALL*)(void*, size_t))find(library, "vve_read_record", &missing);
  if (missing != 0) return 1;

  return peer_main(&vve, argc, argv);
}
