/* The table of the C interface for a program linked against the library
 * (through its import library on Windows). */
#ifndef VUVEZODEDUVER_TESTS_C_LINKED_CALLS_H_
#define VUVEZODEDUVER_TESTS_C_LINKED_CALLS_H_

#include "peer_checks.h"

static void linked_calls(struct vve_calls* vve) {
  vve->init_share_mem = vve_init_share_mem;
  vve->exit_share_mem = vve_exit_share_mem;
  vve->set_ver = vve_set_ver;
  vve->set_user_state = vve_set_user_state;
  vve->set_open_charge_song = vve_set_open_charge_song;
  vve->set_config = vve_set_config;
  vve->get_data_by_cmd = vve_get_data_by_cmd;
  vve->last_failure = vve_last_failure;
  vve->version = vve_version;
  vve->set_user_state_utf8 = vve_set_user_state_utf8;
  vve->query_utf8 = vve_query_utf8;
  vve->segment_was_new = vve_segment_was_new;
  vve->segment_status = vve_segment_status;
  vve->read_record = vve_read_record;
}

#endif /* VUVEZODEDUVER_TESTS_C_LINKED_CALLS_H_ */
