/* The floor's objects as every floor process maps them, C and C++ alike: one
   POSIX shared-memory object holding a robust, process-shared, recursive
   pthread mutex, the 1704-byte record and one journal entry. */
#ifndef VUVEZODEDUVER_BENCH_FLOOR_LAYOUT_H_
#define VUVEZODEDUVER_BENCH_FLOOR_LAYOUT_H_

#include <pthread.h>
#include <stdint.h>

#define VVE_FLOOR_RECORD_SIZE 1704
#define VVE_FLOOR_LONGEST_FIELD 1024

struct vve_floor_shared {
  pthread_mutex_t mutex;
  /* 8-byte aligned after the mutex on every ABI the benchmark builds for. */
  char record[VVE_FLOOR_RECORD_SIZE];
  uint32_t journal_offset; /* the saved bytes' field; 0 when none */
  uint32_t journal_size;
  char journal[VVE_FLOOR_LONGEST_FIELD];
};

#endif /* VUVEZODEDUVER_BENCH_FLOOR_LAYOUT_H_ */
