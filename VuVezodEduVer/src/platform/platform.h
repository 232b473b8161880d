// The thin layer between the library's logic and the operating system: named
// shared memory, a named inter-process mutex with a timed wait and debug
// output (platform/trace_output.h); the code pages' conversions are
// platform/code_page_codec.h's. One implementation per OS, in a folder
// of its own (win32/, linux/), and a fault-injecting one kept with the tests
// (tests/support/fault_platform.h). The logic above never calls the OS
// directly; docs/design.md has the porter's checklist.
#ifndef VUVEZODEDUVER_PLATFORM_PLATFORM_H_
#define VUVEZODEDUVER_PLATFORM_PLATFORM_H_

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "VuVezodEduVer_c.h"
#include "common/wide_text.h"
#include "platform/failure.h"
#include "platform/rollback_journal.h"
#include "platform/trace_output.h"

namespace VuVezodEduVer::platform {

using WideChar = VuVezodEduVer::WideChar;

// An opaque handle of a named mapping or mutex; nullptr is "none".
using Handle = void*;

// Result of creating or opening a named object.
struct OpenResult {
  Handle handle = nullptr;  // nullptr on failure
  bool existed = false;     // the object existed before this call
  Failure failure;          // set when handle is nullptr
};

struct ViewResult {
  void* address = nullptr;  // nullptr on failure
  Failure failure;          // set when address is nullptr
};

enum class WaitOutcome {
  kAcquired,   // the calling thread now owns the mutex
  kTimeout,    // the time ran out; nothing is owned
  kFailed,     // the wait itself failed; nothing is owned
  kAbandoned,  // the calling thread now owns a mutex whose previous owner
               // ended without giving it back; the mutex is usable again
};

// Where the named objects are, and why there: on POSIX the object
// directory; on Windows nothing (the session's namespace has no path).
struct ObjectPlace {
  char path[VVE_OBJECT_DIRECTORY_MAX] = {};
  const char* reason = "";  // a static text
  Failure failure;          // code 0 when the place can be had
};

class Platform : public TraceOutput {
 public:
  virtual ~Platform() = default;

  // Creates the named mapping of `size` bytes, or opens it if it exists.
  // A newly created mapping reads as all zeros, and no other process can see
  // it before it does. Objects that cannot be trusted (on POSIX: another
  // owner, writable by group or others, a symbolic link) are refused.
  virtual OpenResult CreateNamedMapping(const WideChar* name, std::uint32_t size) = 0;

  // Maps the whole mapping read/write. Fails, mapping nothing, when the
  // object is smaller than `min_size` bytes. The library maps one view per
  // mapping handle, which is all that the POSIX platform offers: there the
  // handle owns its view, and a child made by fork inherits none.
  virtual ViewResult MapView(Handle mapping, std::uint32_t min_size) = 0;
  virtual void UnmapView(void* address) = 0;

  // Creates the named mutex, not owned, or opens it if it exists; with a
  // mapping `beside`, in the namespace that mapping was opened in (on
  // POSIX: the same object directory, through the mapping's descriptor of
  // it, so that the two are never looked up apart).
  virtual OpenResult CreateNamedMutex(const WideChar* name, Handle beside) = 0;

  // Waits at most `timeout_ms` on a monotonic clock for ownership of the
  // mutex. Ownership belongs to the calling thread, which must Release it.
  virtual WaitOutcome Wait(Handle mutex, std::uint32_t timeout_ms) = 0;
  virtual void Release(Handle mutex) = 0;

  // The rollback journal kept with the mutex (rollback_journal.h), valid as
  // long as the handle; nullptr where the platform keeps none (Windows,
  // whose mutex is the system's).
  virtual RollbackJournal* Journal(Handle mutex) {
    static_cast<void>(mutex);
    return nullptr;
  }

  // Creates or opens the named mapping of `size` bytes that follows the
  // changes of the record (segment/change_board.h), in the namespace that
  // the mapping `beside` was opened in; mapped with MapView and closed with
  // Close as a mapping is. Platforms that offer no way to wait for a word
  // of it report a failure and keep nothing.
  virtual OpenResult CreateChangeBoard(const WideChar* name, std::uint32_t size, Handle beside) {
    static_cast<void>(name);
    static_cast<void>(size);
    static_cast<void>(beside);
    return {nullptr, false, MakeFailure(0, "this platform offers no change board")};
  }

  // Sleeps while `word`, in the view of the change board `board`, holds
  // `expected`, at most `timeout_ms`; may return sooner. Any process that
  // has the board mapped can wake the sleeper with WakeWord.
  virtual void WaitOnWord(Handle board, const std::atomic<std::uint32_t>& word,
                          std::uint32_t expected, std::uint32_t timeout_ms) {
    static_cast<void>(board);
    static_cast<void>(word);
    static_cast<void>(expected);
    static_cast<void>(timeout_ms);
  }

  // Wakes every sleeper on `word` in every process, of which there are at
  // most `sleepers`; how many woke, or -1 when the platform cannot tell.
  virtual int WakeWord(Handle board, std::atomic<std::uint32_t>& word, std::uint32_t sleepers) {
    static_cast<void>(board);
    static_cast<void>(word);
    static_cast<void>(sleepers);
    return -1;
  }

  // 64 bits that differ from one call to the next and between processes
  // (not for secrets): what makes a new change board's epoch its own.
  virtual std::uint64_t Entropy() {
    static std::atomic<std::uint64_t> calls{0};
    const int here = 0;
    return static_cast<std::uint64_t>(
               std::chrono::system_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count())
            << 17) ^
           (reinterpret_cast<std::uintptr_t>(&here) << 5) ^ calls.fetch_add(1) << 48;
  }

  // Closes a mapping or mutex handle. A named object ceases to exist when no
  // process holds a handle of it any more (views are unmapped first).
  virtual void Close(Handle handle) = 0;

  // Whether the named object of `handle` is still the one that its name
  // opens. On POSIX a name (or its directory) can be removed or renamed
  // while the object is held, and processes that start then make objects of
  // their own; Windows keeps a named object's name while it is held.
  virtual bool StillNamed(Handle handle) {
    static_cast<void>(handle);
    return true;
  }

  // Where the objects of `mapping` are, or, with nullptr, where the next
  // CreateNamedMapping would look for them, found as it finds them.
  virtual ObjectPlace PlaceOfObjects(Handle mapping) {
    static_cast<void>(mapping);
    return {};
  }


  // Has `handler` (one; a later call replaces it) run in the child of every
  // fork made after this call, once the platform has made void every handle
  // and view the child inherited (closing them releases nothing of the
  // parent's). The handler then forgets them: Close on such a handle only
  // frees it, Wait fails. Platforms without fork never call it.
  virtual void OnForkChild(void (*handler)()) { static_cast<void>(handler); }
};

// The implementation for the operating system the library is built for. It
// lives for the life of the process.
Platform& NativePlatform();

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_PLATFORM_H_
