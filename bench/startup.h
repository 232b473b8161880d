// Start-up: how long a short-lived process takes from exec to its first
// answer, for the library's (a C program that initialises the library and
// prints the version), the floor's (a C program that maps the floor's
// objects and prints the version under its lock) and a bare C program that
// prints an empty line, alone and with the C++ runtime loaded. The kinds are started in interleaved rounds, the
// figure of each the median of its rounds' means.
#ifndef VUVEZODEDUVER_BENCH_STARTUP_H_
#define VUVEZODEDUVER_BENCH_STARTUP_H_

#include <string>
#include <vector>

#include "bench_options.h"

namespace VuVezodEduVer::bench {

struct StartupResult {
  std::string kind;  // "library", "floor", "bare" or "bare + C++ runtime"
  double us_to_answer = 0;
  std::string error;
};

std::vector<StartupResult> RunStartup(const BenchOptions& options);

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_STARTUP_H_
