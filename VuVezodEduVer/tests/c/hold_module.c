/* A module of its own (a shared library or DLL) that holds the segment
 * beside the program that loads it, as a plug-in does. */
#include "hold_module.h"

int module_open(void) { return vve_acquire(); }

void module_close(void) { vve_release(); }

int module_publish(void) { return vve_set_ver_utf8("module", 6); }
