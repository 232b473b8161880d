#include "peer_main.h"

#include <stdio.h>
#include <string.h>

static void say(int ok, const char* what) { printf("%s: %s\n", ok ? "ok" : "FAILED", what); }

int peer_main(const struct vve_calls* vve, int argc, char** argv) {
  int failed;
  if (argc == 2 && strcmp(argv[1], "publish") == 0) {
    char line[16];
    failed = peer_publish(vve, say);
    printf("%s\n", failed == 0 ? "published" : "not published");
    fflush(stdout);
    if (fgets(line, sizeof line, stdin) == NULL) line[0] = '\0';
    vve->exit_share_mem();
  } else if (argc == 2 && strcmp(argv[1], "read") == 0) {
    failed = peer_read(vve, say);
  } else {
    fprintf(stderr, "usage: %s publish|read\n", argv[0]);
    return 2;
  }
  printf("%d failed\n", failed);
  return failed == 0 ? 0 : 1;
}
