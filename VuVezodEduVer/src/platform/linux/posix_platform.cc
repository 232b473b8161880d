// The platform over POSIX: shared-memory objects with Windows-like lifetime
// (posix_shared_object.h), a process-shared robust mutex, syslog.
#include <linux/futex.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <syslog.h>
#include <unistd.h>

#include <climits>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <thread>
#include <utility>

#include "common/utf8.h"
#include "platform/platform.h"
#include "platform/linux/posix_mutex_object.h"
#include "platform/linux/posix_object_directory.h"
#include "platform/linux/posix_shared_object.h"

namespace VuVezodEduVer::platform {

namespace {

// The name as a file name; the names are ASCII, without "/".
bool FileName(const WideChar* name, char (&out)[64]) {
  std::size_t n = 0;
  for (; *name != 0; ++name) {
    if (*name >= 0x80 || *name == '/' || n + 1 >= sizeof out) return false;
    out[n++] = static_cast<char>(*name);
  }
  out[n] = '\0';
  return n > 0;
}

// Attaches to the named object `name` of `kind`; the one place where this
// file turns the errno of a named object into a Failure. The object, on
// success, is held by `Held`, which owns it from then on.
template <typename Held>
Opened<typename Held::Interface> OpenObject(const char* kind, const WideChar* name,
                                            std::size_t size,
                                            const PosixSharedObject::Content* content,
                                            const PosixSharedObject* beside) {
  char file_name[64];
  if (!FileName(name, file_name)) {
    return {nullptr, false, ObjectFailure(EINVAL, kind, name, "not a portable name")};
  }
  const PosixSharedObject::Opened opened =
      PosixSharedObject::Open(file_name, size, content, beside);
  if (opened.object == nullptr) {
    return {nullptr, false,
            ObjectFailure(static_cast<ErrorCode>(opened.error), kind, name,
                          opened.why[0] != '\0' ? opened.why : nullptr)};
  }
  std::unique_ptr<Held> held(new (std::nothrow) Held(opened.object));
  if (held == nullptr) {
    opened.object->Close();
    return {nullptr, false, ObjectFailure(ENOMEM, kind, name, nullptr)};
  }
  return {std::move(held), opened.existed, {}};
}

// The failure of a view, from the errno of the call named `call`.
Failure ViewFailure(const char* call, int error_number) {
  return MakeFailure(static_cast<ErrorCode>(error_number), "view of the mapping: %s", call);
}

#if defined(VVE_TSAN)
// ThreadSanitizer intercepts neither the monotonic timed lock nor an
// EOWNERDEAD from the wall-clock one, but understands trylock in full: this
// build polls.
int LockWithin(pthread_mutex_t* mutex, std::uint32_t timeout_ms) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const int result = pthread_mutex_trylock(mutex);
    if (result != EBUSY) return result;
    if (std::chrono::steady_clock::now() >= deadline) return ETIMEDOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
#else
// A free lock is taken without reading the clock: the deadline is worked
// out only when the mutex is busy. Trylock reports an owner's death and
// counts recursion as the timed lock does.
int LockWithin(pthread_mutex_t* mutex, std::uint32_t timeout_ms) {
  const int tried = pthread_mutex_trylock(mutex);
  if (tried != EBUSY) return tried;
  struct timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += timeout_ms / 1000;
  deadline.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
}
#endif

// Holds one named object for as long as it lives; destroying it leaves
// the object (its last holder unlinks the name) and unmaps its view.
template <typename Base>
class PosixObject : public Base {
 public:
  using Interface = Base;
  explicit PosixObject(PosixSharedObject* object) : object_(*object) {}
  ~PosixObject() override { object_.Close(); }

  bool StillNamed() const override { return object_.StillNamed(); }
  const PosixSharedObject& object() const { return object_; }

 protected:
  PosixSharedObject& object_;
};

template <typename Base>
class PosixMappingOf : public PosixObject<Base> {
 public:
  using PosixObject<Base>::PosixObject;

  ViewResult MapView(std::uint32_t min_size) override {
    switch (const int error = this->object_.MapView(min_size)) {
      case 0:
        return {this->object_.address(), {}};
      case EINVAL:
        return {nullptr, MakeFailure(EINVAL, "the mapping is smaller than %u bytes",
                                     static_cast<unsigned>(min_size))};
      default:
        return {nullptr, ViewFailure("mmap", error)};
    }
  }

  ObjectPlace Place() const override {
    ObjectPlace place;
    std::snprintf(place.path, sizeof place.path, "%s", this->object_.directory_path());
    place.reason = this->object_.directory_reason();
    return place;
  }
};

class PosixMapping final : public PosixMappingOf<Mapping> {
 public:
  using PosixMappingOf::PosixMappingOf;
};

// The change board. Its words are futexes that are not private to the
// process: the kernel finds them by the file and offset, so every process
// that maps the board shares them.
class PosixBoard final : public PosixMappingOf<WakeMapping> {
 public:
  using PosixMappingOf::PosixMappingOf;

  void WaitOnWord(const std::atomic<std::uint32_t>& word, std::uint32_t expected,
                  std::uint32_t timeout_ms) override {
    if (!object_.valid()) return;
    struct timespec relative;
    relative.tv_sec = static_cast<time_t>(timeout_ms / 1000);
    relative.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000L;
    syscall(SYS_futex, &word, FUTEX_WAIT, expected, &relative, nullptr, 0);
  }

  int WakeWord(std::atomic<std::uint32_t>& word, std::uint32_t /*sleepers*/) override {
    if (!object_.valid()) return 0;
    const long woken = syscall(SYS_futex, &word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
    return woken < 0 ? -1 : static_cast<int>(woken);
  }
};

// The mutex object (posix_mutex_object.h), mapped by its opening.
class PosixMutex final : public PosixObject<Mutex> {
 public:
  using PosixObject::PosixObject;

  WaitOutcome Wait(std::uint32_t timeout_ms) override {
    if (!object_.valid()) return WaitOutcome::kFailed;  // inherited by fork
    pthread_mutex_t* m = MutexIn(object_.address());
    switch (LockWithin(m, timeout_ms)) {
      case 0:
        return WaitOutcome::kAcquired;
      case ETIMEDOUT:
        return WaitOutcome::kTimeout;
      case EOWNERDEAD:
        // Without this the mutex would become unrecoverable at unlock.
        pthread_mutex_consistent(m);
        return WaitOutcome::kAbandoned;
      default:
        return WaitOutcome::kFailed;
    }
  }

  void Release() override {
    if (object_.valid()) pthread_mutex_unlock(MutexIn(object_.address()));
  }

  RollbackJournal* Journal() override {
    if (!object_.valid()) return nullptr;  // inherited by fork
    return JournalIn(object_.address());
  }
};

// The object of a mapping that this platform opened.
const PosixSharedObject* ObjectOf(const Mapping* mapping) {
  return mapping == nullptr ? nullptr : &static_cast<const PosixMapping*>(mapping)->object();
}

class PosixPlatform final : public Platform {
 public:
  PosixPlatform() { pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild); }

  Opened<Mapping> CreateNamedMapping(const WideChar* name, std::uint32_t size) override {
    return OpenObject<PosixMapping>("mapping", name, size, nullptr, nullptr);
  }

  Opened<Mutex> CreateNamedMutex(const WideChar* name, const Mapping* beside) override {
    // Told before anything is opened: no object of the name can be shared.
    if (MutexHeaderOfThisProcess().pid_namespace_inode == 0) {
      return {nullptr, false, ObjectFailure(EXDEV, "mutex", name, kPidNamespaceUnknown)};
    }
    return OpenObject<PosixMutex>("mutex", name, kMutexObjectSize, &kMutexContent,
                                  ObjectOf(beside));
  }

  Opened<WakeMapping> CreateChangeBoard(const WideChar* name, std::uint32_t size,
                                        const Mapping* beside) override {
    return OpenObject<PosixBoard>("change board", name, size, nullptr, ObjectOf(beside));
  }

  std::uint64_t Entropy() override {
    std::uint64_t random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) random = 0;
    return random ^ Platform::Entropy();
  }

  ObjectPlace PlaceOfObjects() override {
    ObjectPlace place;
    const ObjectDirectory directory = OpenObjectDirectory();
    if (directory.fd >= 0) close(directory.fd);
    std::snprintf(place.path, sizeof place.path, "%s", directory.path);
    place.reason = directory.reason;
    place.failure = directory.failure;
    return place;
  }

  void DebugOutput(const WideChar* text) override {
    // The nearest thing to a debugger's listener here: the system log, at
    // debug level, as UTF-8.
    syslog(LOG_USER | LOG_DEBUG, "%s", Utf16ToUtf8(WideView(text)).c_str());
  }

  void OnForkChild(void (*handler)()) override { fork_child_handler_.store(handler); }

 private:
  // The child of fork holds nothing: every object and view it inherited is
  // void, and then the handler forgets the objects. No other thread is
  // inside the platform's bookkeeping while fork copies the process.
  static void BeforeFork() { PosixSharedObject::BeforeFork(); }
  static void AfterForkInParent() { PosixSharedObject::AfterForkInParent(); }
  static void AfterForkInChild() {
    PosixSharedObject::AfterForkInChild();
    if (void (*handler)() = Self().fork_child_handler_.load()) handler();
  }
  static PosixPlatform& Self() { return static_cast<PosixPlatform&>(NativePlatform()); }

  std::atomic<void (*)()> fork_child_handler_{nullptr};
};

}  // namespace

Platform& NativePlatform() {
  // Never destroyed: views stay valid until the process ends.
  static Platform* const platform = new PosixPlatform();
  return *platform;
}

}  // namespace VuVezodEduVer::platform
