/* A C program linked against the library: "c_peer publish" publishes every
 * value, prints "published" and holds the segment until its standard input
 * gives a line or ends; "c_peer read" checks every value from another
 * process. Exit status 0 when every step and check passed. */
#include <stdio.h>
#include <string.h>

#include "VuVezodEduVer_c.h"
#include "peer_checks.h"

static void say(int ok, const char* what) { printf("%s: %s\n", ok ? "ok" : "FAILED", what); }

int main(int argc, char** argv) {
  struct vve_calls vve;
  int failed;
  vve.init_share_mem = vve_init_share_mem;
  vve.exit_share_mem = vve_exit_share_mem;
  vve.set_ver = vve_set_ver;
  vve.set_user_state = vve_set_user_state;
  vve.set_open_charge_song = vve_set_open_charge_song;
  vve.set_config = vve_set_config;
  vve.get_data_by_cmd = vve_get_data_by_cmd;
  vve.last_failure = vve_last_failure;

  if (argc == 2 && strcmp(argv[1], "publish") == 0) {
    char line[16];
    failed = peer_publish(&vve, say);
    printf("%s\n", failed == 0 ? "published" : "not published");
    fflush(stdout);
    if (fgets(line, sizeof line, stdin) == NULL) line[0] = '\0';
    vve_exit_share_mem();
  } else if (argc == 2 && strcmp(argv[1], "read") == 0) {
    failed = peer_read(&vve, say);
  } else {
    fprintf(stderr, "usage: %s publish|read\n", argv[0]);
    return 2;
  }
  printf("%d failed\n", failed);
  return failed == 0 ? 0 : 1;
}
