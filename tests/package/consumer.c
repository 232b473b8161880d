/* A program built against an installed package only (the Debian packages
   through pkg-config, the unpacked Windows SDK): it attaches, publishes a
   version, reads it back through a command and leaves. Exit status 0 when
   every step gives what it should. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <VuVezodEduVer_c.h>

int main(void) {
  static const char version[] = "9.8.7-package";
  static const uint16_t command[] = {'G', 'e', 't', 'V', 'e', 'r'};
  uint16_t answer[VVE_ANSWER_MAX];
  size_t length = 0, i;
  uint32_t result;

  if (vve_init_share_mem() != 1) {
    char why[256];
    vve_last_failure(why, sizeof why);
    printf("vve_init_share_mem failed: %s\n", why);
    return 1;
  }
  if (vve_set_ver(version, strlen(version)) != 1) {
    puts("vve_set_ver failed");
    return 1;
  }
  result = vve_get_data_by_cmd(command, sizeof command / sizeof command[0], answer,
                               VVE_ANSWER_MAX, &length);
  vve_exit_share_mem();
  if (result != 1 || length != strlen(version)) {
    printf("GetVer: result %u, %u code units\n", (unsigned)result, (unsigned)length);
    return 1;
  }
  for (i = 0; i < length; ++i) {
    if (answer[i] != (uint16_t)version[i]) {
      puts("GetVer: another text");
      return 1;
    }
  }
  puts("consumer: published and read back the version");
  return 0;
}
