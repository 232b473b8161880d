/* A C program linked against the library; see peer_main.h for its command
 * line. */
#include "linked_calls.h"
#include "peer_main.h"

int main(int argc, char** argv) {
  struct vve_calls vve;
  linked_calls(&vve);
  return peer_main(&vve, argc, argv);
}
