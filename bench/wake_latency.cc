// The figures of following changes, between real processes:
// - wake latency: a child blocked in vve_wait_for_change, woken by this
//   process's setter, beside a pipe floor (a child blocked in read(), woken
//   by a byte this process writes), median and p99 of each;
// - a setter's time with nobody waiting and with one waiter asleep;
// - the CPU time of a waiter that waits with nothing changing.
// Each prints its goal and met / NOT MET.
//   vve_wake_bench [--short]
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "VuVezodEduVer_c.h"

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  return write(fd, data, size) == static_cast<ssize_t>(size);
}

bool ReadAll(int fd, void* data, std::size_t size) {
  return read(fd, data, size) == static_cast<ssize_t>(size);
}

struct Figures {
  double median_us = 0;
  double p99_us = 0;
};

Figures Summarise(std::vector<std::int64_t> ns) {
  std::sort(ns.begin(), ns.end());
  Figures f;
  if (ns.empty()) return f;
  f.median_us = static_cast<double>(ns[ns.size() / 2]) / 1000.0;
  f.p99_us = static_cast<double>(ns[std::min(ns.size() - 1, ns.size() * 99 / 100)]) / 1000.0;
  return f;
}

// A child that runs `child` with the write end of a report pipe (and the
// read end of a go pipe), while this process runs `parent` with the other
// ends; the child's exit status.
int WithChild(const std::function<int(int go, int report)>& child,
              const std::function<void(int go, int report)>& parent) {
  int go[2], report[2];
  if (pipe(go) != 0 || pipe(report) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(go[1]);
    close(report[0]);
    std::_Exit(child(go[0], report[1]));
  }
  close(go[0]);
  close(report[1]);
  parent(go[1], report[0]);
  close(go[1]);
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Pause() { usleep(1000); }  // the child is asleep again

// The floor: a byte through a pipe wakes a child blocked in read().
std::vector<std::int64_t> PipeFloor(int rounds) {
  std::vector<std::int64_t> latencies;
  WithChild(
      [&](int go, int report) {
        char byte;
        for (int i = 0; i < rounds; ++i) {
          if (!ReadAll(go, &byte, 1)) return 1;
          const std::int64_t woke = NowNs();
          if (!WriteAll(report, &woke, sizeof woke)) return 1;
        }
        return 0;
      },
      [&](int go, int report) {
        for (int i = 0; i < rounds; ++i) {
          Pause();
          const char byte = 'x';
          const std::int64_t sent = NowNs();
          std::int64_t woke = 0;
          if (!WriteAll(go, &byte, 1) || !ReadAll(report, &woke, sizeof woke)) return;
          latencies.push_back(woke - sent);
        }
      });
  return latencies;
}

// The library: this process's setter wakes a child in vve_wait_for_change.
std::vector<std::int64_t> LibraryWakes(int rounds) {
  std::vector<std::int64_t> latencies;
  WithChild(
      [&](int, int report) {
        if (vve_init_share_mem() != 1) return 1;
        std::uint64_t generation = vve_generation();
        const std::int64_t ready = 0;
        if (!WriteAll(report, &ready, sizeof ready)) return 1;
        for (int i = 0; i < rounds; ++i) {
          if (vve_wait_for_change(&generation, 5000) != 1) return 1;
          const std::int64_t woke = NowNs();
          if (!WriteAll(report, &woke, sizeof woke)) return 1;
        }
        vve_exit_share_mem();
        return 0;
      },
      [&](int, int report) {
        std::int64_t ready;
        if (!ReadAll(report, &ready, sizeof ready)) return;
        for (int i = 0; i < rounds; ++i) {
          Pause();
          const std::int64_t sent = NowNs();
          std::int64_t woke = 0;
          if (vve_set_open_charge_song(i & 1) != 1 || !ReadAll(report, &woke, sizeof woke)) {
            return;
          }
          latencies.push_back(woke - sent);
        }
      });
  return latencies;
}

// Nanoseconds per setter call over `calls` calls.
double SetterNs(int calls) {
  const std::int64_t start = NowNs();
  for (int i = 0; i < calls; ++i) vve_set_open_charge_song(i & 1);
  return static_cast<double>(NowNs() - start) / calls;
}

// The same with a child asleep in vve_wait_for_change all along (woken by
// every call, it reads nothing and waits again).
double SetterNsWithWaiter(int calls) {
  double ns = 0;
  WithChild(
      [&](int go, int report) {
        if (vve_init_share_mem() != 1) return 1;
        std::uint64_t generation = vve_generation();
        const char ready = 'r';
        if (!WriteAll(report, &ready, 1)) return 1;
        // Waits again and again until the parent closes its end of `go`.
        pollfd closed = {go, POLLIN, 0};
        while (poll(&closed, 1, 0) == 0) {
          if (vve_wait_for_change(&generation, 100) < 0) break;
        }
        vve_exit_share_mem();
        return 0;
      },
      [&](int, int report) {
        char ready;
        if (!ReadAll(report, &ready, 1)) return;
        usleep(20000);
        ns = SetterNs(calls);
      });
  return ns;
}

// CPU time (ms) of a child that waits `wait_ms` with nothing changing.
double IdleWaiterCpuMs(std::uint32_t wait_ms) {
  double cpu_ms = -1;
  WithChild(
      [&](int, int report) {
        if (vve_init_share_mem() != 1) return 1;
        std::uint64_t generation = vve_generation();
        rusage before, after;
        getrusage(RUSAGE_SELF, &before);
        const int result = vve_wait_for_change(&generation, wait_ms);
        getrusage(RUSAGE_SELF, &after);
        const auto us = [](const timeval& t) { return t.tv_sec * 1000000.0 + t.tv_usec; };
        const double used = (us(after.ru_utime) - us(before.ru_utime) + us(after.ru_stime) -
                             us(before.ru_stime)) / 1000.0;
        if (!WriteAll(report, &used, sizeof used)) return 1;
        vve_exit_share_mem();
        return result == 0 ? 0 : 1;
      },
      [&](int, int report) { ReadAll(report, &cpu_ms, sizeof cpu_ms); });
  return cpu_ms;
}

const char* Met(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main(int argc, char** argv) {
  const bool short_run = argc > 1 && std::strcmp(argv[1], "--short") == 0;
  const int rounds = short_run ? 50 : 300;
  const std::uint32_t idle_ms = short_run ? 1000 : 10000;
  // This process holds the segment throughout, as a publisher does.
  if (vve_init_share_mem() != 1) {
    char why[512];
    vve_last_failure(why, sizeof why);
    std::fprintf(stderr, "vve_wake_bench: InitShareMem failed: %s\n", why);
    return 1;
  }

  const Figures floor = Summarise(PipeFloor(rounds));
  const Figures library = Summarise(LibraryWakes(rounds));
  std::printf("wake latency, %d wakes each (another process woken):\n", rounds);
  std::printf("  pipe floor (read() woken by a byte): median %8.1f us, p99 %8.1f us\n",
              floor.median_us, floor.p99_us);
  std::printf("  vve_wait_for_change by a setter:     median %8.1f us, p99 %8.1f us\n",
              library.median_us, library.p99_us);
  const double ratio = floor.median_us > 0 ? library.median_us / floor.median_us : 0;
  std::printf("  median %.2fx the floor (goal <= 2x): %s; p99 %.2f ms (goal <= 5 ms): %s\n", ratio,
              Met(ratio > 0 && ratio <= 2.0), library.p99_us / 1000.0,
              Met(library.p99_us > 0 && library.p99_us <= 5000.0));

  const int calls = short_run ? 20000 : 200000;
  const double alone = SetterNs(calls);
  const double with_waiter = SetterNsWithWaiter(calls);
  std::printf("setter (vve_set_open_charge_song), %d calls: %.1f ns with nobody waiting, "
              "%.1f ns with a waiter woken by each\n",
              calls, alone, with_waiter);

  const double cpu_ms = IdleWaiterCpuMs(idle_ms);
  std::printf("idle waiter: a %.0f s wait with nothing changing used %.2f ms of CPU "
              "(goal < %.1f ms): %s\n",
              idle_ms / 1000.0, cpu_ms, idle_ms / 2000.0, Met(cpu_ms >= 0 && cpu_ms < idle_ms / 2000.0));
  vve_exit_share_mem();
  return 0;
}
