/* The floor process of the start-up benchmark: a C program that opens the
   floor's objects (named by VVE_BENCH_FLOOR), reads the version under the
   lock and prints it, with none of the library's code. */
#define _GNU_SOURCE /* pthread_mutex_clocklock */
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include "floor_layout.h"

enum { kVersionOffset = 4, kVersionWidth = 128 };

int main(void) {
  const char* name = getenv("VVE_BENCH_FLOOR");
  if (name == NULL) return 2;
  const int fd = shm_open(name, O_RDWR, 0);
  if (fd < 0) return 1;
  struct vve_floor_shared* shared =
      mmap(NULL, sizeof *shared, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (shared == MAP_FAILED) return 1;
  int result = pthread_mutex_trylock(&shared->mutex);
  if (result == EBUSY) {
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_nsec += 500000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
    result = pthread_mutex_clocklock(&shared->mutex, CLOCK_MONOTONIC, &deadline);
  }
  if (result == EOWNERDEAD) result = pthread_mutex_consistent(&shared->mutex);
  if (result != 0) return 1;
  char line[kVersionWidth + 1];
  const size_t size = strnlen(shared->record + kVersionOffset, kVersionWidth - 1);
  memcpy(line, shared->record + kVersionOffset, size);
  pthread_mutex_unlock(&shared->mutex);
  line[size] = '\n';
  const int written = write(1, line, size + 1) == (ssize_t)(size + 1);
  munmap(shared, sizeof *shared);
  return written ? 0 : 1;
}
