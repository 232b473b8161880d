/*
 * Times small programs from just before posix_spawn to their first line of output, read through a
 * pipe. RunStartup first publishes one version through both the floor's objects and SetVer, so
 * that the floor's process and the library's have the same answer to give. It then has
 * TimeToAnswer spawn the programs one at a time and reduces each kind's rounds to a median. The
 * floor object stays in scope until the figures are taken, because the floor's process opens its
 * objects by name.
 */
#include "startup.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "bench_values.h"
#include "floor_segment.h"
#include "segment/shared_segment.h"
#include "support/child_process.h"

extern char** environ;

namespace VuVezodEduVer::bench {

namespace {

using Clock = std::chrono::steady_clock;

struct Kind {
  const char* name;
  const char* program;
  // Held without the newline, which TimeToAnswer adds before comparing; an empty answer stands for
  // a lone newline.
  std::string answer;  // the line it prints
};

// Starts `program`, waits for its first line and then for its end; the
// microseconds from the start to the line, or a negative number when it
// could not be started, printed something else or failed.
double TimeToAnswer(const std::string& program, const std::string& answer) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go before the loop below: while it stayed open, a
  // child that died without printing a newline would never give end of file, and read would block
  // for good.
  close(out[1]);
  std::string line;
  char buffer[256];
  while (spawned == 0 && line.find('\n') == std::string::npos) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  // Taken before waitpid, so the process's exit is not part of the figure.
  const double us =
      std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  close(out[0]);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (line != answer + "\n" || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return us;
}

}  // namespace

std::vector<StartupResult> RunStartup(const BenchOptions& options) {
  // The floor's objects holding the version that its process prints.
  FloorSegment floor;
  const std::vector<Kind> kinds = {{"library", "vve_startup_library", kVersion},
                                   {"floor", "vve_startup_floor", kVersion},
                                   {"bare", "vve_startup_bare", ""},
                                   {"bare + C++ runtime", "vve_startup_bare_cxx", ""}};
  std::vector<StartupResult> results;
  for (const Kind& k : kinds) results.push_back({k.name, 0, ""});
  if (!floor.ready() ||
      !floor.WriteText(FloorLock::kTryFirst, offsetof(SharedSegment, version),
                       sizeof(SharedSegment::version), kVersion) ||
      SetVer(kVersion) != 1) {
    for (StartupResult& r : results) r.error = "the version could not be published";
    return results;
  }
  std::vector<std::vector<double>> rounds(kinds.size());
  for (int round = 0; round < options.startup_rounds; ++round) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      // Each round starts one kind further on, so no kind keeps the same place: with four kinds,
      // round 1 runs 1, 2, 3, 0.
      const std::size_t k = (i + static_cast<std::size_t>(round)) % kinds.size();
      const std::string program = testing::HelperProgram(kinds[k].program);
      double total = 0;
      for (int n = 0; n < options.startup_spawns; ++n) {
        const double us = TimeToAnswer(program, kinds[k].answer);
        if (us < 0) {
          results[k].error = "the process failed or gave another answer";
          break;
        }
        total += us;
      }
      rounds[k].push_back(total / options.startup_spawns);
    }
  }
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    std::sort(rounds[k].begin(), rounds[k].end());
    // For an even count this is the upper of the two middle means: index 2 of 4.
    results[k].us_to_answer = rounds[k][rounds[k].size() / 2];
  }
  return results;
}

}  // namespace VuVezodEduVer::bench
