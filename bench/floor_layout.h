/* The floor's objects as every floor process maps them, C and C++ alike: one
   POSIX shared-memory object holding a robust, process-shared, recursive
   pthread mutex, the 1704-byte record and one journal entry. */
#ifndef VUVEZODEDUVER_BENCH_FLOOR_LAYOUT_H_
#define VUVEZODEDUVER_BENCH_FLOOR_LAYOUT_H_

#include <pthread.h>
#include <stdint.h>

#define VVE_FLOOR_RECORD_SIZE 1704
#define VVE_FLOOR_LONGEST_FIELD 1024

/* The mutex has a cache line of its own (the mapping starts on a page): a
   store into the record's first bytes on the mutex's line made the next
   lock of the same process wait for it. */
#define VVE_FLOOR_LINE 64

struct vve_floor_shared {
  pthread_mutex_t mutex;
  char mutex_line_rest[VVE_FLOOR_LINE - sizeof(pthread_mutex_t)];
  char record[VVE_FLOOR_RECORD_SIZE];
  uint32_t journal_offset; /* the saved bytes' field; 0 when none */
  uint32_t journal_size;
  char journal[VVE_FLOOR_LONGEST_FIELD];
};

#endif /* VUVEZODEDUVER_BENCH_FLOOR_LAYOUT_H_ */
