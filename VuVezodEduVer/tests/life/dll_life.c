/* The DLL at the edges of its life, in a host that loads it as a plug-in
 * host does (LoadLibraryW, GetProcAddress, FreeLibrary):
 *   dll_life cycles N         N rounds of load, attach, publish, read, leave,
 *                             unload, beside two other processes calling all
 *                             along; the module is gone after each
 *                             FreeLibrary; handles, TLS slots, heap blocks
 *                             and private memory do not grow (figures a load
 *                             printed beside those of runtime_only.dll and
 *                             frames_only.dll)
 *   dll_life worker-after-free
 *                             a thread makes one call; the host leaves and
 *                             unloads; then the thread ends: nothing hangs
 *                             and the module is gone
 *   dll_life many-threads N   N threads each make one call and end; then the
 *                             host leaves and unloads
 *   dll_life exit-during-call ROUNDS
 *                             ROUNDS processes each end with ExitProcess
 *                             while another thread is inside calls: each
 *                             ends with ExitProcess's status
 *   dll_life exit-with-plugin ROUNDS
 *                             the same with a plug-in (exit_plugin.dll)
 *                             that leaves the segment when it is detached:
 *                             by vve_release or vve_exit_share_mem in its
 *                             DllMain, or by a global vve::Session; ROUNDS
 *                             processes for each
 *   dll_life terminate-in-call
 *                             a thread is terminated inside a call: the
 *                             host's vve_exit_share_mem returns within its
 *                             bound, and later calls work as after any
 *                             vve_exit_share_mem
 * Exit status 0 when every check holds; each failure prints a FAILED line. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
/* After windows.h, which it needs. */
#include <psapi.h>

#include "VuVezodEduVer_c.h"

#define LIBRARY_NAME L"VuVezodEduVer.dll"

/* The rounds before the first measure: what a first load sets up for good
 * (the loader's and the C runtime's own tables) is not growth. */
#define WARM_UP_CYCLES 20
/* What a load may leave behind, in bytes of heap blocks in use and of
 * commit charge: the heap is walked, and the library keeps nothing of its
 * own, nor of the C++ runtime's (its unload frees the runtime's emergency
 * exception arena, 18 KB on 32-bit and 73 KB on 64-bit, which the runtime
 * alone keeps: runtime_only.dll). */
#define HEAP_BYTES_PER_ROUND 1024
#define PRIVATE_BYTES_PER_ROUND 1024
/* The bound after which a wait that should end at once is declared hung. */
#define HANG_MS 60000

struct calls {
  HMODULE module;
  int(VVE_CALL* init_share_mem)(void);
  void(VVE_CALL* exit_share_mem)(void);
  int(VVE_CALL* set_ver)(const char*, size_t);
  uint32_t(VVE_CALL* get_data_by_cmd)(const uint16_t*, size_t, uint16_t*, size_t, size_t*);
};

static int failures = 0;

static void failed(const char* what, long detail) {
  printf("FAILED: %s (%ld)\n", what, detail);
  fflush(stdout);
  ++failures;
}

/* void (*)(void) converts to and from every function pointer type without a
 * warning; each is cast back to its own signature. */
typedef void (*any_function)(void);

static any_function find(HMODULE module, const char* name) {
  any_function f = (any_function)GetProcAddress(module, name);
  if (f == NULL) failed(name, 0);
  return f;
}

static int load(struct calls* vve) {
  vve->module = LoadLibraryW(LIBRARY_NAME);
  if (vve->module == NULL) {
    failed("LoadLibraryW", (long)GetLastError());
    return 0;
  }
  vve->init_share_mem = (int(VVE_CALL*)(void))find(vve->module, "vve_init_share_mem");
  vve->exit_share_mem = (void(VVE_CALL*)(void))find(vve->module, "vve_exit_share_mem");
  vve->set_ver = (int(VVE_CALL*)(const char*, size_t))find(vve->module, "vve_set_ver");
  vve->get_data_by_cmd = (uint32_t(VVE_CALL*)(const uint16_t*, size_t, uint16_t*, size_t,
                                              size_t*))find(vve->module, "vve_get_data_by_cmd");
  return vve->init_share_mem != NULL && vve->exit_share_mem != NULL && vve->set_ver != NULL &&
         vve->get_data_by_cmd != NULL;
}

/* One command: GetVer, answered (1) with some text. */
static int read_version(const struct calls* vve) {
  static const uint16_t command[] = {'G', 'e', 't', 'V', 'e', 'r'};
  uint16_t answer[VVE_ANSWER_MAX];
  size_t length = 0;
  return vve->get_data_by_cmd(command, 6, answer, VVE_ANSWER_MAX, &length) == 1;
}

/* Leaves, unloads, and checks that the module is gone from the process. */
static void unload(struct calls* vve, const char* when, long round) {
  vve->exit_share_mem();
  if (!FreeLibrary(vve->module)) failed("FreeLibrary", (long)GetLastError());
  if (GetModuleHandleW(LIBRARY_NAME) != NULL) failed(when, round);
}

/* Waits for a handle that should be signalled soon; a wait past HANG_MS is a
 * hang, and the process ends at once (ExitProcess might need a lock that the
 * hung thread holds). */
static void wait_or_hang(HANDLE handle, const char* what) {
  if (WaitForSingleObject(handle, HANG_MS) != WAIT_OBJECT_0) {
    printf("FAILED: %s: still waiting after %d ms\n", what, HANG_MS);
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
  }
}

/* Starts this program again with `arguments`; the child inherits `inherit`. */
static HANDLE start_self(const char* arguments, HANDLE inherit) {
  char path[MAX_PATH], line[2 * MAX_PATH];
  STARTUPINFOA startup;
  PROCESS_INFORMATION process;
  GetModuleFileNameA(NULL, path, MAX_PATH);
  snprintf(line, sizeof line, "\"%s\" %s", path, arguments);
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  if (!CreateProcessA(path, line, NULL, NULL, inherit != NULL, 0, NULL, NULL, &startup,
                      &process)) {
    failed("CreateProcessA", (long)GetLastError());
    return NULL;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

static DWORD exit_code_of(HANDLE process, const char* what) {
  DWORD code = 1;
  wait_or_hang(process, what);
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

/* A process beside the host: publishes and reads until `stop` is set. */
static int busy(HANDLE stop) {
  struct calls vve;
  unsigned long calls = 0;
  if (!load(&vve) || vve.init_share_mem() != 1) return 1;
  while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
    if (vve.set_ver("beside", 6) != 1 || !read_version(&vve)) failed("a call beside", (long)calls);
    ++calls;
  }
  unload(&vve, "busy: loaded after FreeLibrary", 0);
  return failures != 0;
}

struct measure {
  uintptr_t handle;
  DWORD tls_slot;
  SIZE_T private_bytes;
  SIZE_T heap_bytes;
};

/* The bytes of every block in use in every heap of the process, walked. */
static SIZE_T heap_bytes(void) {
  HANDLE heaps[64];
  DWORD count = GetProcessHeaps(64, heaps), i;
  SIZE_T total = 0;
  if (count > 64) count = 64;
  for (i = 0; i < count; ++i) {
    PROCESS_HEAP_ENTRY entry;
    entry.lpData = NULL;
    if (!HeapLock(heaps[i])) continue;
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return total;
}

/* New handles and TLS slots take the lowest free value: one that a load took
 * and no unload gave back pushes the next one up. (Wine counts no handles
 * in GetProcessHandleCount.) Private memory is the commit charge. */
static struct measure measure_now(void) {
  struct measure m;
  PROCESS_MEMORY_COUNTERS memory;
  HANDLE probe = CreateEventW(NULL, TRUE, FALSE, NULL);
  m.handle = (uintptr_t)probe;
  CloseHandle(probe);
  m.tls_slot = TlsAlloc();
  TlsFree(m.tls_slot);
  memset(&memory, 0, sizeof memory);
  memory.cb = sizeof memory;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  m.private_bytes = memory.PagefileUsage;
  m.heap_bytes = heap_bytes();
  return m;
}

/* How much a measure went up; nothing when it went down. */
static uintptr_t grown(uintptr_t before, uintptr_t after) { return after > before ? after - before : 0; }

/* What `count` rounds of loading `file`, one call of its `function` and
 * unloading it add after WARM_UP_CYCLES rounds. */
static struct measure module_growth(const wchar_t* file, const char* function, long count) {
  struct measure first = {0, 0, 0, 0}, last, growth = {0, 0, 0, 0};
  long round;
  for (round = 0; round < count; ++round) {
    HMODULE module = LoadLibraryW(file);
    int (*call)(const char*) = module == NULL ? NULL
        : (int (*)(const char*))(any_function)GetProcAddress(module, function);
    if (call == NULL || call("text") != 4) {
      failed(function, (long)GetLastError());
      return growth;
    }
    FreeLibrary(module);
    if (round + 1 == WARM_UP_CYCLES) first = measure_now();
  }
  last = measure_now();
  growth.handle = grown(first.handle, last.handle);
  growth.tls_slot = (DWORD)grown(first.tls_slot, last.tls_slot);
  growth.private_bytes = grown(first.private_bytes, last.private_bytes);
  growth.heap_bytes = grown(first.heap_bytes, last.heap_bytes);
  return growth;
}

/* One line of figures a load: handles (the probe's value rises by 4 for
 * each handle kept), heap and commit charge. */
static void print_growth(const char* what, struct measure growth, long rounds) {
  printf("%-44s %5.2f handles, %8.1f heap bytes, %8.1f private bytes a load\n", what,
         (double)growth.handle / 4.0 / (double)rounds, (double)growth.heap_bytes / (double)rounds,
         (double)growth.private_bytes / (double)rounds);
}

static int cycles(long count) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, NULL, TRUE};
  HANDLE stop = CreateEventW(&inheritable, TRUE, FALSE, NULL);
  HANDLE beside[2];
  char arguments[64];
  struct measure first = {0, 0, 0, 0}, last, library, runtime, frames;
  long round, measured;
  int i;

  snprintf(arguments, sizeof arguments, "busy %lu", (unsigned long)(uintptr_t)stop);
  for (i = 0; i < 2; ++i) beside[i] = start_self(arguments, stop);
  for (round = 0; round < count; ++round) {
    struct calls vve;
    if (!load(&vve)) return 1;
    if (vve.init_share_mem() != 1) failed("vve_init_share_mem", round);
    if (vve.set_ver("cycle", 5) != 1) failed("vve_set_ver", round);
    if (!read_version(&vve)) failed("GetVer", round);
    unload(&vve, "loaded after FreeLibrary, round", round);
    if (failures != 0) break;
    if (round + 1 == WARM_UP_CYCLES) first = measure_now();
  }
  last = measure_now();
  SetEvent(stop);
  library.handle = grown(first.handle, last.handle);
  library.tls_slot = (DWORD)grown(first.tls_slot, last.tls_slot);
  library.private_bytes = grown(first.private_bytes, last.private_bytes);
  library.heap_bytes = grown(first.heap_bytes, last.heap_bytes);
  runtime = module_growth(L"runtime_only.dll", "vve_runtime_only", count);
#if defined(__i386__)
  frames = module_growth(L"frames_only.dll", "vve_frames_only", count);
#else
  memset(&frames, 0, sizeof frames);  /* nothing registered on 64-bit */
#endif
  for (i = 0; i < 2; ++i) {
    if (beside[i] != NULL && exit_code_of(beside[i], "a process beside") != 0)
      failed("a process beside", i);
  }
  if (first.private_bytes == 0 || first.heap_bytes == 0) failed("nothing measured", 0);
  measured = count - WARM_UP_CYCLES;
  printf("over %ld loads after %d:\n", measured, WARM_UP_CYCLES);
  print_growth("VuVezodEduVer.dll", library, measured);
  print_growth("the C++ runtime alone (runtime_only.dll)", runtime, measured);
#if defined(__i386__)
  print_growth("frame registration alone (frames_only.dll)", frames, measured);
#endif
  printf("goal, at most 1 KB of heap and no handle a load: %s\n",
         library.heap_bytes <= (SIZE_T)measured * 1024 && library.handle == 0
             ? "met"
             : library.heap_bytes <= (SIZE_T)measured * 1024 && library.handle <= frames.handle
                   ? "met but for the unwinder's frame-registration lock"
                   : "NOT MET");
  /* The one handle a load that may stay is what registering DWARF unwind
   * tables keeps (32-bit), as frames_only.dll shows. */
  if (library.handle > frames.handle) failed("handles grew", (long)library.handle);
  if (library.tls_slot != 0) failed("TLS slots grew", (long)library.tls_slot);
  if (library.heap_bytes > (SIZE_T)measured * HEAP_BYTES_PER_ROUND)
    failed("heap grew", (long)library.heap_bytes);
  if (library.private_bytes > (SIZE_T)measured * PRIVATE_BYTES_PER_ROUND)
    failed("private memory grew", (long)library.private_bytes);
  return failures != 0;
}

struct worker {
  const struct calls* vve;
  HANDLE called;
  HANDLE go;
  int answered;
};

static DWORD WINAPI call_once_then_wait(void* argument) {
  struct worker* w = argument;
  w->answered = read_version(w->vve);
  SetEvent(w->called);
  if (w->go != NULL) WaitForSingleObject(w->go, INFINITE);
  return 0;
}

static int worker_after_free(void) {
  struct calls vve;
  struct worker w;
  HANDLE thread;
  if (!load(&vve) || vve.init_share_mem() != 1) return 1;
  w.vve = &vve;
  w.called = CreateEventW(NULL, TRUE, FALSE, NULL);
  w.go = CreateEventW(NULL, TRUE, FALSE, NULL);
  w.answered = 0;
  thread = CreateThread(NULL, 0, call_once_then_wait, &w, 0, NULL);
  wait_or_hang(w.called, "the worker's call");
  if (!w.answered) failed("the worker's call", 0);
  vve.exit_share_mem();
  if (!FreeLibrary(vve.module)) failed("FreeLibrary", (long)GetLastError());
  SetEvent(w.go);
  wait_or_hang(thread, "the worker's end after FreeLibrary");
  CloseHandle(thread);
  if (GetModuleHandleW(LIBRARY_NAME) != NULL) failed("loaded once the worker ended", 0);
  return failures != 0;
}

static int many_threads(long count) {
  struct calls vve;
  struct worker* workers = calloc((size_t)count, sizeof *workers);
  HANDLE* threads = calloc((size_t)count, sizeof *threads);
  long i;
  if (workers == NULL || threads == NULL || !load(&vve) || vve.init_share_mem() != 1) return 1;
  for (i = 0; i < count; ++i) {
    workers[i].vve = &vve;
    workers[i].called = CreateEventW(NULL, TRUE, FALSE, NULL);
    workers[i].go = NULL;
    threads[i] = CreateThread(NULL, 0, call_once_then_wait, &workers[i], 0, NULL);
    if (threads[i] == NULL) failed("CreateThread", i);
  }
  for (i = 0; i < count; ++i) {
    if (threads[i] == NULL) continue;
    wait_or_hang(threads[i], "a thread's end");
    if (!workers[i].answered) failed("a thread's call", i);
    CloseHandle(threads[i]);
    CloseHandle(workers[i].called);
  }
  unload(&vve, "loaded after FreeLibrary", 0);
  free(workers);
  free(threads);
  return failures != 0;
}

static DWORD WINAPI __attribute__((noreturn)) call_forever(void* argument) {
  struct worker* w = argument;
  for (;;) {
    w->answered = w->vve->set_ver("exiting", 7) == 1 && read_version(w->vve);
    SetEvent(w->called);
  }
}

/* ExitProcess with a thread inside calls: the status comes through. */
#define EXIT_DURING_CALL_STATUS 42

static int exit_while_calling(void) {
  struct calls vve;
  struct worker w;
  if (!load(&vve) || vve.init_share_mem() != 1) return 1;
  w.vve = &vve;
  w.called = CreateEventW(NULL, FALSE, FALSE, NULL);
  w.go = NULL;
  CreateThread(NULL, 0, call_forever, &w, 0, NULL);
  /* Some calls made, the next under way. */
  wait_or_hang(w.called, "the first call");
  wait_or_hang(w.called, "the second call");
  ExitProcess(EXIT_DURING_CALL_STATUS);
}

/* Runs `rounds` processes of this program with `arguments`: each must end
 * with ExitProcess's status. */
static int exits_during_calls(const char* arguments, long rounds) {
  long round;
  for (round = 0; round < rounds; ++round) {
    HANDLE child = start_self(arguments, NULL);
    DWORD code;
    if (child == NULL) return 1;
    code = exit_code_of(child, arguments);
    if (code != EXIT_DURING_CALL_STATUS) {
      printf("FAILED: %s: exit status %lu\n", arguments, (unsigned long)code);
      ++failures;
    }
  }
  return failures != 0;
}

/* The ways exit_plugin.dll leaves the segment at its detach (its LeaveBy). */
static const char* const plugin_leaves[] = {"", "vve_release in DllMain",
                                            "vve_exit_share_mem in DllMain",
                                            "a global vve::Session"};

/* ExitProcess while two threads are inside calls and the plug-in that holds
 * the segment leaves it as it is detached. */
static int exit_with_plugin(int how) {
  struct calls vve;
  struct worker w[2];
  int (*start)(int);
  int i;
  HMODULE plugin = LoadLibraryW(L"exit_plugin.dll");
  if (plugin == NULL) {
    failed("LoadLibraryW exit_plugin.dll", (long)GetLastError());
    return 1;
  }
  start = (int (*)(int))find(plugin, "exit_plugin_start");
  if (start == NULL || start(how) != 1 || !load(&vve)) return 1;
  for (i = 0; i < 2; ++i) {
    w[i].vve = &vve;
    w[i].called = CreateEventW(NULL, FALSE, FALSE, NULL);
    w[i].go = NULL;
    CreateThread(NULL, 0, call_forever, &w[i], 0, NULL);
  }
  for (i = 0; i < 2; ++i) {
    wait_or_hang(w[i].called, "a thread's first call");
    wait_or_hang(w[i].called, "a thread's second call");
  }
  ExitProcess(EXIT_DURING_CALL_STATUS);
}

static int exits_with_plugin(long rounds) {
  int how;
  char arguments[64];
  for (how = 1; how <= 3; ++how) {
    snprintf(arguments, sizeof arguments, "exit-with-plugin-leaving-by %d", how);
    printf("a plug-in leaving by %s\n", plugin_leaves[how]);
    fflush(stdout);
    exits_during_calls(arguments, rounds);
  }
  return failures != 0;
}

#define NAMED_MUTEX L"DeVavoDidid-201703031800"
/* Far above ExitShareMem's wait for calls in flight (1 s), far below a hang. */
#define EXIT_BOUND_MS 10000

static DWORD WINAPI set_version_once(void* argument) {
  struct worker* w = argument;
  SetEvent(w->called);
  w->answered = w->vve->set_ver("terminated", 10);
  return 0;
}

/* A thread waits inside a call for the lock, which this thread holds, and is
 * terminated there: it never leaves the call. */
static int terminate_in_call(void) {
  struct calls vve;
  struct worker w;
  HANDLE mutex, thread;
  ULONGLONG started, took;
  if (!load(&vve) || vve.init_share_mem() != 1) return 1;
  mutex = CreateMutexW(NULL, FALSE, NAMED_MUTEX);
  if (mutex == NULL || WaitForSingleObject(mutex, 5000) != WAIT_OBJECT_0) {
    failed("the named mutex", (long)GetLastError());
    return 1;
  }
  w.vve = &vve;
  w.called = CreateEventW(NULL, TRUE, FALSE, NULL);
  w.go = NULL;
  w.answered = -1;
  thread = CreateThread(NULL, 0, set_version_once, &w, 0, NULL);
  wait_or_hang(w.called, "the thread's call");
  Sleep(100); /* inside the call's 500 ms wait */
  TerminateThread(thread, 9);
  wait_or_hang(thread, "the terminated thread");
  CloseHandle(thread);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  if (w.answered != -1) failed("the call ended before the thread was terminated", w.answered);

  started = GetTickCount64();
  vve.exit_share_mem();
  took = GetTickCount64() - started;
  printf("vve_exit_share_mem after the thread's termination: %lu ms\n", (unsigned long)took);
  if (took > EXIT_BOUND_MS) failed("vve_exit_share_mem waited (ms)", (long)took);
  if (vve.set_ver("after", 5) != 0) failed("a call after vve_exit_share_mem", 0);
  if (vve.init_share_mem() != 1) failed("vve_init_share_mem after the termination", 0);
  if (vve.set_ver("again", 5) != 1 || !read_version(&vve)) failed("calls after InitShareMem", 0);
  started = GetTickCount64();
  unload(&vve, "loaded after FreeLibrary", 0);
  took = GetTickCount64() - started;
  if (took > EXIT_BOUND_MS) failed("the second vve_exit_share_mem waited (ms)", (long)took);
  return failures != 0;
}

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  long n = argc > 2 ? strtol(argv[2], NULL, 10) : 0;
  int status;
  if (strcmp(what, "cycles") == 0 && n > WARM_UP_CYCLES) {
    status = cycles(n);
  } else if (strcmp(what, "busy") == 0 && argc > 2) {
    return busy((HANDLE)(uintptr_t)strtoull(argv[2], NULL, 10));
  } else if (strcmp(what, "worker-after-free") == 0) {
    status = worker_after_free();
  } else if (strcmp(what, "many-threads") == 0 && n > 0) {
    status = many_threads(n);
  } else if (strcmp(what, "exit-during-call") == 0 && n > 0) {
    status = exits_during_calls("exit-while-calling", n);
  } else if (strcmp(what, "exit-while-calling") == 0) {
    return exit_while_calling();
  } else if (strcmp(what, "exit-with-plugin") == 0 && n > 0) {
    status = exits_with_plugin(n);
  } else if (strcmp(what, "exit-with-plugin-leaving-by") == 0 && n >= 1 && n <= 3) {
    return exit_with_plugin((int)n);
  } else if (strcmp(what, "terminate-in-call") == 0) {
    status = terminate_in_call();
  } else {
    puts("usage: dll_life cycles N | worker-after-free | many-threads N | exit-during-call ROUNDS"
         " | exit-with-plugin ROUNDS | terminate-in-call");
    return 2;
  }
  if (status == 0) printf("dll_life %s: passed\n", what);
  return status;
}
