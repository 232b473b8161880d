// What the in-process guard needs of the process's threads: one pointer per
// thread for this loaded copy of the library, with word of the thread's
// end; whether a thread is known to have ended; a barrier that every other
// running thread of the process passes; and whether the process is ending.
#ifndef VUVEZODEDUVER_PLATFORM_THREADS_H_
#define VUVEZODEDUVER_PLATFORM_THREADS_H_

#include <cstdint>

namespace VuVezodEduVer::platform {

#if !defined(_WIN32)
namespace threads_detail {
// Initial-exec: every call reads it, and the general model would make that
// a call of __tls_get_addr. Its 8 bytes come from the static TLS block,
// which has room for that much even when the library is loaded by dlopen.
[[gnu::tls_model("initial-exec")]] inline thread_local void* thread_pointer = nullptr;
}  // namespace threads_detail

// The calling thread's pointer: nullptr until SetThreadPointer on it.
inline void* ThreadPointer() { return threads_detail::thread_pointer; }
#else
void* ThreadPointer();
#endif

// Sets the calling thread's pointer, and has `ended` run with it when the
// thread ends (one function for the whole library; a later call replaces
// it). A thread that Windows terminates (TerminateThread, ExitProcess) ends
// without it. False when the system has no slot left to give.
bool SetThreadPointer(void* value, void (*ended)(void*));

// Gives the slot back, once every thread's `ended` has run or will never
// run (the DLL's unload); a later SetThreadPointer takes a new one.
void FreeThreadPointers();

// The calling thread's system identifier.
std::uint32_t CurrentThreadId();

// True when the thread `id` is known to have ended (Windows: it was
// terminated, so its end was never told); false when it lives or nothing is
// known. On POSIX every thread's end is told, and this is always false.
bool ThreadEnded(std::uint32_t id);

// Readies the process-wide barrier. True when ProcessBarrier orders the
// memory accesses of every other thread of the process, so that those threads
// need no fence of their own (Linux: membarrier's private expedited command,
// registered here; Windows: FlushProcessWriteBuffers, except under Wine,
// where it is not a barrier); false when they must fence themselves.
bool PrepareProcessBarrier();

// Runs a full memory barrier on every thread of the process that is running
// now. False when the system refused it (its order then holds for no other
// thread).
bool ProcessBarrier();

// True when the process is ending (Windows: ExitProcess has run and stopped
// every other thread; the loader is detaching the DLLs); false elsewhere.
bool ProcessEnding();

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_THREADS_H_
