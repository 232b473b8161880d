/* The library's process of the start-up benchmark: a C program that
   initialises the library, asks for the version and prints it, as a
   script's short-lived helper does. */
#include <string.h>
#include <unistd.h>

#include "VuVezodEduVer_c.h"

int main(void) {
  if (vve_init_share_mem() != 1) return 1;
  static const char command[] = "GetVer";
  char line[VVE_ANSWER_UTF8_MAX + 1];
  size_t size = 0;
  const uint32_t code = vve_query_utf8(command, strlen(command), line, sizeof line - 1, &size);
  line[size] = '\n';
  const int written = code == VVE_ANSWERED && write(1, line, size + 1) == (ssize_t)(size + 1);
  vve_exit_share_mem();
  return written ? 0 : 1;
}
