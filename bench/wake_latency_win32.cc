// Wake latency on Windows (under Wine in the test machine's runs), between
// two processes of either word size: a child blocked in vve_wait_for_change
// woken by this process's setter, beside a Win32 event floor (a child
// blocked in WaitForSingleObject on a named auto-reset event that this
// process sets). Median and p99 of each, and the goals met / NOT MET.
//   vve_wake_bench_win32.exe [CHILD_EXE] [--short]
// CHILD_EXE (default: this program) is the child, of this word size or the
// other one.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "VuVezodEduVer_c.h"

namespace {

// Measures how long a sleeping process takes to notice a wake from another one, once through the
// library and once through a bare event as baseline. The parent creates events and a small
// mapping, launches this or another executable as the child, waits for its ready signal, then
// repeats set, wait, subtract. The child stores its wake time in the mapping and signals back, so
// one round finishes before the next begins. The mapped record is a single 64-bit field, so 32-bit
// and 64-bit processes agree on its layout.
struct Shared {
  volatile LONGLONG woke;  // the child's QueryPerformanceCounter at its wake
};

// The counter is system-wide, so a reading in the child can be compared with one in the parent.
LONGLONG Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// With a frequency of 10,000,000 ticks per second, 25 ticks give 2.5 us.
double Microseconds(LONGLONG ticks) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(ticks) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// The parent's process id keeps simultaneous benchmarks apart: L"go" and 1234 give
// vve-wake-bench-go-1234. Both sides must build names here to meet.
std::wstring Name(const wchar_t* what, DWORD parent) {
  return std::wstring(L"vve-wake-bench-") + what + L"-" + std::to_wstring(parent);
}

// The child: "child MODE PARENT_PID ROUNDS", MODE "event" or "library".
int Child(const char* mode, DWORD parent, int rounds) {
  const HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, Name(L"go", parent).c_str());
  const HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, Name(L"done", parent).c_str());
  const HANDLE mapping =
      OpenFileMappingW(FILE_MAP_WRITE, FALSE, Name(L"shared", parent).c_str());
  // Exit codes name the stage that failed: 2 for these objects, 3 for library initialisation, 4
  // for a wait that ended without a wake.
  if (go == nullptr || done == nullptr || mapping == nullptr) return 2;
  auto* shared = static_cast<Shared*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  if (shared == nullptr) return 2;
  const bool library = std::strcmp(mode, "library") == 0;
  std::uint64_t generation = 0;
  if (library) {
    if (vve_init_share_mem() != 1) return 3;
    // Taken before the ready signal, so the parent's first set comes after this value.
    generation = vve_generation();
  }
  SetEvent(done);  // ready
  for (int i = 0; i < rounds; ++i) {
    if (library) {
      if (vve_wait_for_change(&generation, 5000) != 1) return 4;
    } else if (WaitForSingleObject(go, 5000) != WAIT_OBJECT_0) {
      return 4;
    }
    // Stored before the signal, because the parent reads it as soon as its wait on done returns.
    shared->woke = Now();
    SetEvent(done);
  }
  if (library) vve_exit_share_mem();
  return 0;
}

struct Figures {
  double median_us = 0;
  double p99_us = 0;
  bool ok = false;
};

Figures Run(const std::wstring& child_exe, const char* mode, int rounds) {
  const DWORD me = GetCurrentProcessId();
  const HANDLE go = CreateEventW(nullptr, FALSE, FALSE, Name(L"go", me).c_str());
  // Auto-reset and initially unset: each wait consumes one signal, first the ready one, then one
  // per round.
  const HANDLE done = CreateEventW(nullptr, FALSE, FALSE, Name(L"done", me).c_str());
  const HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            sizeof(Shared), Name(L"shared", me).c_str());
  auto* shared = static_cast<Shared*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  // The quotes keep a path with spaces as one argument. The child then sees five, the count main
  // checks for.
  std::wstring command = L"\"" + child_exe + L"\" child " +
                         std::wstring(mode, mode + std::strlen(mode)) + L" " +
                         std::to_wstring(me) + L" " + std::to_wstring(rounds);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  Figures figures;
  if (shared != nullptr &&
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process) &&
      WaitForSingleObject(done, 30000) == WAIT_OBJECT_0) {
    std::vector<LONGLONG> latencies;
    const bool library = std::strcmp(mode, "library") == 0;
    for (int i = 0; i < rounds; ++i) {
      Sleep(1);  // the child is asleep again
      // Read before the setter runs, so the setter's own time counts as latency.
      const LONGLONG sent = Now();
      if (library) {
        // Alternates 0 and 1, so each round sets a different value from the previous one.
        vve_set_open_charge_song(i & 1);
      } else {
        SetEvent(go);
      }
      if (WaitForSingleObject(done, 5000) != WAIT_OBJECT_0) break;
      latencies.push_back(shared->woke - sent);
    }
    std::sort(latencies.begin(), latencies.end());
    // An incomplete run leaves ok false and reports no figures. For 300 rounds the indices are 150
    // and 297; for 50 they are 25 and 49, making p99 the slowest wake.
    if (latencies.size() == static_cast<std::size_t>(rounds)) {
      figures.median_us = Microseconds(latencies[latencies.size() / 2]);
      figures.p99_us = Microseconds(latencies[latencies.size() * 99 / 100]);
      figures.ok = true;
    }
    // After a broken round the child's own 5-second wait expires within this limit.
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (shared != nullptr) UnmapViewOfFile(shared);
  CloseHandle(mapping);
  CloseHandle(done);
  CloseHandle(go);
  return figures;
}

const char* Met(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "child") == 0) {
    return Child(argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)),
                 std::atoi(argv[4]));
  }
  bool short_run = false;
  std::wstring child_exe;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--short") == 0) {
      short_run = true;
    } else {
      child_exe.assign(argv[i], argv[i] + std::strlen(argv[i]));
    }
  }
  if (child_exe.empty()) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    child_exe = self;
  }
  const int rounds = short_run ? 50 : 300;
  if (vve_init_share_mem() != 1) {
    std::fprintf(stderr, "vve_wake_bench_win32: InitShareMem failed\n");
    return 1;
  }
  // The runs must stay sequential, since both use the same object names.
  const Figures floor = Run(child_exe, "event", rounds);
  const Figures library = Run(child_exe, "library", rounds);
  vve_exit_share_mem();
  std::printf("wake latency (%d-bit here, child %ls), %d wakes each:\n",
              static_cast<int>(8 * sizeof(void*)), child_exe.c_str(), rounds);
  if (!floor.ok || !library.ok) {
    std::printf("  a run did not complete (event floor %s, library %s)\n",
                floor.ok ? "ok" : "failed", library.ok ? "ok" : "failed");
    return 1;
  }
  std::printf("  Win32 event floor (SetEvent, WaitForSingleObject): median %8.1f us, p99 %8.1f us\n",
              floor.median_us, floor.p99_us);
  std::printf("  vve_wait_for_change by a setter:                   median %8.1f us, p99 %8.1f us\n",
              library.median_us, library.p99_us);
  // A 30 us floor and a 45 us library median give 1.50x, which is met.
  const double ratio = library.median_us / floor.median_us;
  std::printf("  median %.2fx the floor (goal <= 2x): %s; p99 %.2f ms (goal <= 5 ms): %s\n", ratio,
              Met(ratio <= 2.0), library.p99_us / 1000.0, Met(library.p99_us <= 5000.0));
  // Missed goals still exit with 0; the parent returns 1 for failed initialisation or an
  // incomplete run.
  return 0;
}
