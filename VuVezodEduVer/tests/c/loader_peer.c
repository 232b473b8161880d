/* A Windows program that finds the library at run time, as C#, Python's
 * ctypes or a plug-in host do: LoadLibraryW, then GetProcAddress by the
 * undecorated names. "loader_peer read" checks every value that another
 * process published; "loader_peer publish" publishes them and holds the
 * segment until its standard input gives a line or ends. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "peer_checks.h"

static void say(int ok, const char* what) { printf("%s: %s\n", ok ? "ok" : "FAILED", what); }

static FARPROC find(HMODULE library, const char* name, int* missing) {
  FARPROC f = GetProcAddress(library, name);
  if (f == NULL) {
    printf("FAILED: GetProcAddress(\"%s\")\n", name);
    ++*missing;
  }
  return f;
}

int main(int argc, char** argv) {
  struct vve_calls vve;
  int failed = 0;
  HMODULE library = LoadLibraryW(L"VuVezodEduVer.dll");
  if (library == NULL) {
    printf("FAILED: LoadLibraryW: error %lu\n", GetLastError());
    return 1;
  }
  /* Each pointer is cast back to its own signature before any call. */
  vve.init_share_mem = (int(VVE_CALL*)(void))find(library, "vve_init_share_mem", &failed);
  vve.exit_share_mem = (void(VVE_CALL*)(void))find(library, "vve_exit_share_mem", &failed);
  vve.set_ver = (int(VVE_CALL*)(const char*, size_t))find(library, "vve_set_ver", &failed);
  vve.set_user_state =
      (int(VVE_CALL*)(const char*, size_t))find(library, "vve_set_user_state", &failed);
  vve.set_open_charge_song =
      (int(VVE_CALL*)(int))find(library, "vve_set_open_charge_song", &failed);
  vve.set_config = (int(VVE_CALL*)(const char*, size_t, const char*, size_t, const char*,
                                   size_t))find(library, "vve_set_config", &failed);
  vve.get_data_by_cmd = (uint32_t(VVE_CALL*)(const uint16_t*, size_t, uint16_t*, size_t,
                                             size_t*))find(library, "vve_get_data_by_cmd",
                                                           &failed);
  vve.last_failure =
      (size_t(VVE_CALL*)(char*, size_t))find(library, "vve_last_failure", &failed);
  if (failed != 0) return 1;

  if (argc == 2 && strcmp(argv[1], "publish") == 0) {
    char line[16];
    failed = peer_publish(&vve, say);
    printf("%s\n", failed == 0 ? "published" : "not published");
    fflush(stdout);
    if (fgets(line, sizeof line, stdin) == NULL) line[0] = '\0';
    vve.exit_share_mem();
  } else if (argc == 2 && strcmp(argv[1], "read") == 0) {
    failed = peer_read(&vve, say);
  } else {
    fprintf(stderr, "usage: %s publish|read\n", argv[0]);
    return 2;
  }
  printf("%d failed\n", failed);
  return failed == 0 ? 0 : 1;
}
