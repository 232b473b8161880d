/* Counted holds across two modules of one process: this program and
 * hold_module, each calling the library on its own. Each step's outcome is
 * printed; the exit status is 0 when all held. */
#include <stdio.h>

#include "hold_module.h"

static int failed = 0;

static void check(int ok, const char* what) {
  printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failed;
}

/* Whether this process holds the segment: a setter succeeds. */
static int held(void) { return vve_set_open_charge_song(1) == 1; }

int main(void) {
  check(vve_acquire() == 1 && module_open() == 1, "the program's and the module's holds");
  module_close();
  check(held(), "the module's release leaves the program's hold");
  check(module_open() == 1, "the module holds again");
  vve_release();
  check(module_publish() == 1, "the program's release leaves the module's hold");
  module_close();
  check(!held(), "the last release gives the segment back");

  check(vve_init_share_mem() == 1 && module_open() == 1, "InitShareMem, then the module");
  module_close();
  check(held(), "the module's release leaves InitShareMem's hold");
  check(module_open() == 1, "the module holds again");
  vve_exit_share_mem();
  check(!held() && module_publish() == 0, "ExitShareMem ends every hold");
  module_close();
  check(vve_segment_was_new() == -1, "nothing is held");
  printf("%d failed\n", failed);
  return failed == 0 ? 0 : 1;
}
