/* What the C peers do through the C interface, whichever way they reach it:
 * linked against the library, through LoadLibraryW/GetProcAddress, or from a
 * program built for the MSVC ABI without its runtime. Uses no C library, so
 * that a freestanding program can run it. */
#ifndef VUVEZODEDUVER_TESTS_C_PEER_CHECKS_H_
#define VUVEZODEDUVER_TESTS_C_PEER_CHECKS_H_

#include "VuVezodEduVer_c.h"

/* The C interface as a table of functions. */
struct vve_calls {
  int(VVE_CALL* init_share_mem)(void);
  void(VVE_CALL* exit_share_mem)(void);
  int(VVE_CALL* set_ver)(const char*, size_t);
  int(VVE_CALL* set_user_state)(const char*, size_t);
  int(VVE_CALL* set_open_charge_song)(int);
  int(VVE_CALL* set_config)(const char*, size_t, const char*, size_t, const char*, size_t);
  uint32_t(VVE_CALL* get_data_by_cmd)(const uint16_t*, size_t, uint16_t*, size_t, size_t*);
  size_t(VVE_CALL* last_failure)(char*, size_t);
  uint32_t(VVE_CALL* version)(void);
  int(VVE_CALL* set_user_state_utf8)(const char*, size_t);
  uint32_t(VVE_CALL* query_utf8)(const char*, size_t, char*, size_t, size_t*);
  int(VVE_CALL* segment_was_new)(void);
  int(VVE_CALL* segment_status)(void);
  int(VVE_CALL* read_record)(void*, size_t);
};

/* Receives the outcome of one step or check: `ok` nonzero when it passed,
 * and what it was (or, after a failed initialisation, its reason). */
typedef void (*peer_say)(int ok, const char* what);

/* Initialises and publishes every value; stays initialised. Returns the
 * number of failed steps. */
int peer_publish(const struct vve_calls* vve, peer_say say);

/* Initialises, reads every value that peer_publish stores, checks the other
 * results of the command call, and exits. Returns the number of failed
 * checks. */
int peer_read(const struct vve_calls* vve, peer_say say);

#endif /* VUVEZODEDUVER_TESTS_C_PEER_CHECKS_H_ */
