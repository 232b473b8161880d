// The thin layer between the library's logic and the operating system: named
// shared memory and a named inter-process mutex with a timed wait, each a
// small object that its holder owns and that closes when it is destroyed,
// and debug output (platform/trace_output.h); the code pages' conversions
// are platform/code_page_codec.h's. One implementation per OS, in a folder
// of its own (win32/, linux/), and a fault-injecting one kept with the tests
// (tests/support/fault_platform.h). The logic above never calls the OS
// directly; docs/design.md has the porter's checklist.
#ifndef VUVEZODEDUVER_PLATFORM_PLATFORM_H_
#define VUVEZODEDUVER_PLATFORM_PLATFORM_H_

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "VuVezodEduVer_c.h"
#include "common/wide_text.h"
#include "platform/failure.h"
#include "platform/rollback_journal.h"
#include "platform/trace_output.h"

namespace VuVezodEduVer::platform {

using WideChar = VuVezodEduVer::WideChar;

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

// A named object, held for as long as this object lives: destroying it
// closes it. A named object ceases to exist when no process holds it any
// more.
class NamedObject {
 public:
  virtual ~NamedObject() = default;
  NamedObject(const NamedObject&) = delete;
  NamedObject& operator=(const NamedObject&) = delete;

  // Whether this object is still the one that its name opens. On POSIX a
  // name (or its directory) can be removed or renamed while the object is
  // held, and processes that start then make objects of their own; Windows
  // keeps a named object's name while it is held.
  virtual bool StillNamed() const { return true; }

 protected:
  NamedObject() = default;
};

// A named mapping. It owns the one view it maps: destroying it unmaps the
// view and then closes the mapping.
class Mapping : public NamedObject {
 public:
  // Maps the whole mapping read/write, once. Fails, mapping nothing, when
  // the object is smaller than `min_size` bytes. On POSIX a child made by
  // fork inherits no view.
  virtual ViewResult MapView(std::uint32_t min_size) = 0;

  // Where the objects opened beside this mapping are, and why there.
  virtual ObjectPlace Place() const { return {}; }
};

// A mapping whose 32-bit words a process can sleep on and wake in every
// process that maps it: the change board's (segment/change_board.h).
class WakeMapping : public Mapping {
 public:
  // Sleeps while `word`, in this mapping's view, holds `expected`, at most
  // `timeout_ms`; may return sooner.
  virtual void WaitOnWord(const std::atomic<std::uint32_t>& word, std::uint32_t expected,
                          std::uint32_t timeout_ms) = 0;

  // Wakes every sleeper on `word` in every process, of which there are at
  // most `sleepers`; how many woke, or -1 when the platform cannot tell.
  virtual int WakeWord(std::atomic<std::uint32_t>& word, std::uint32_t sleepers) = 0;
};

// A named inter-process mutex. Ownership belongs to the calling thread,
// which must Release it; it is recursive for its owner. Every call of the
// library waits on it and releases it once, so an implementation is one
// final class: a call site pays one indirect call for each.
class Mutex : public NamedObject {
 public:
  // Waits at most `timeout_ms` on a monotonic clock for ownership.
  virtual WaitOutcome Wait(std::uint32_t timeout_ms) = 0;
  virtual void Release() = 0;

  // The rollback journal kept with the mutex (rollback_journal.h), valid as
  // long as the object; nullptr where the platform keeps none (Windows,
  // whose mutex is the system's).
  virtual RollbackJournal* Journal() { return nullptr; }
};

// The outcome of creating or opening a named object.
template <typename Object>
struct Opened {
  std::unique_ptr<Object> object;  // nullptr on failure
  bool existed = false;            // the object existed before this call
  Failure failure;                 // set when object is nullptr
};

class Platform : public TraceOutput {
 public:
  virtual ~Platform() = default;

  // Creates the named mapping of `size` bytes, or opens it if it exists.
  // A newly created mapping reads as all zeros, and no other process can see
  // it before it does. Objects that cannot be trusted (on POSIX: another
  // owner, writable by group or others, a symbolic link) are refused.
  virtual Opened<Mapping> CreateNamedMapping(const WideChar* name, std::uint32_t size) = 0;

  // Creates the named mutex, not owned, or opens it if it exists; with a
  // mapping `beside`, in the namespace that mapping was opened in (on
  // POSIX: the same object directory, through the mapping's descriptor of
  // it, so that the two are never looked up apart). `beside`, made by this
  // platform's CreateNamedMapping, must outlive the mutex.
  virtual Opened<Mutex> CreateNamedMutex(const WideChar* name, const Mapping* beside) = 0;

  // Creates or opens the named mapping of `size` bytes that follows the
  // changes of the record (segment/change_board.h), in the namespace that
  // the mapping `beside` was opened in. Platforms that offer no way to wait
  // for a word of it report a failure.
  virtual Opened<WakeMapping> CreateChangeBoard(const WideChar* name, std::uint32_t size,
                                                const Mapping* beside) {
    static_cast<void>(name);
    static_cast<void>(size);
    static_cast<void>(beside);
    return {nullptr, false, MakeFailure(0, "this platform offers no change board")};
  }

  // Where the next CreateNamedMapping would look for the objects, found as
  // it finds them (Mapping::Place tells it for a held one).
  virtual ObjectPlace PlaceOfObjects() { return {}; }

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

  // Has `handler` (one; a later call replaces it) run in the child of every
  // fork made after this call, once the platform has made void every object
  // and view the child inherited (destroying them releases nothing of the
  // parent's). The handler then forgets them: destroying such an object
  // only frees it, its Wait fails. Platforms without fork never call it.
  virtual void OnForkChild(void (*handler)()) { static_cast<void>(handler); }
};

// The implementation for the operating system the library is built for. It
// lives for the life of the process.
Platform& NativePlatform();

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_PLATFORM_H_
