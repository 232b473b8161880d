/* The bare process of the start-up benchmark: a C program that only answers
   an empty line, what any process costs from exec to its first output. */
#include <unistd.h>

int main(void) { return write(1, "\n", 1) == 1 ? 0 : 1; }
