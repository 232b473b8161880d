/* The command line of the hosted C peers: "publish" publishes every value,
 * prints "published" and holds the segment until standard input gives a
 * line or ends; "read" checks every value. Returns the exit status: 0 when
 * every step and check passed. */
#ifndef VUVEZODEDUVER_TESTS_C_PEER_MAIN_H_
#define VUVEZODEDUVER_TESTS_C_PEER_MAIN_H_

#include "peer_checks.h"

int peer_main(const struct vve_calls* vve, int argc, char** argv);

#endif /* VUVEZODEDUVER_TESTS_C_PEER_MAIN_H_ */
