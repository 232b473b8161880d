// Several processes at once on the library's named objects: readers calling
// GetDataByCmd "GetConfig..." and writers calling SetConfig, each a fresh
// process (this program in worker mode) that initialises the library itself.
#ifndef VUVEZODEDUVER_BENCH_CONTENTION_H_
#define VUVEZODEDUVER_BENCH_CONTENTION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_options.h"

namespace VuVezodEduVer::bench {

// Who does the reads and writes: the library, or the floor (its own parse of
// the command and the section/key match, the lock try-first), with or
// without the journal that the library's writers keep.
enum class Contender { kLibrary, kFloor, kFloorJournal };

const char* ContenderName(Contender who);

struct ContentionResult {
  Contender who = Contender::kLibrary;
  int processes = 0;
  int rounds = 0;
  int readers = 0;  // a lone process alternates reading and writing,
  int writers = 0;  // and counts as neither
  std::uint64_t calls = 0;
  double calls_per_second = 0;  // the median of the rounds
  std::uint64_t p99_ns = 0;
  std::uint64_t max_ns = 0;
  std::uint64_t failed = 0;  // not served within the 500 ms wait
  std::string error;         // why a worker gave no figures, if one did not
};

// 2, 4, 8 and 14 processes, half readers and half writers, each count for
// options.contention_rounds rounds of options.contention_seconds per
// contender, the contenders' runs interleaved within each round.
std::vector<ContentionResult> RunContention(const BenchOptions& options);

// The processors this process may run on, and those online.
int UsableCores();
int OnlineCores();

// One process sending one long command (distinct parameter names) in a loop
// while seven others run the mix.
struct LongCommandResult {
  std::size_t units = 0;  // code units of the command
  double ns_per_call = 0;
  double ns_per_unit = 0;
  std::uint64_t failed = 0;         // of the long commands
  std::uint64_t others_failed = 0;  // of the mix beside it
  std::uint64_t others_p99_ns = 0;
  std::string error;
};

// Commands of 1 Ki, 64 Ki and 1 Mi code units, options.contention_seconds each.
std::vector<LongCommandResult> RunLongCommands(const BenchOptions& options);

// The worker: the argument after "--worker=" names its role ("reader",
// "writer" or "mixed"; "floor-" or "floor+journal-" before them for the
// floor; "long-N" for a
// command of N code units). Speaks to the parent over standard input and output.
int RunContentionWorker(const std::string& role, double seconds);

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_CONTENTION_H_
