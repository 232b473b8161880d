// The platform over Win32: a pagefile-backed named file mapping, a named
// mutex and OutputDebugString.
#include <windows.h>

#include <wchar.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace VuVezodEduVer::platform {

namespace {

// ntdll's query of a section object; Win32 has no call that tells the size
// a mapping was created with, and a view's region is rounded up to pages.
struct SectionBasicInformation {
  void* base_address;
  ULONG attributes;
  LARGE_INTEGER size;
};
constexpr int kSectionBasicInformation = 0;
using NtQuerySectionFunction = LONG(NTAPI*)(HANDLE section, int information_class,
                                            void* information, ULONG length,
                                            SIZE_T* result_length);

NtQuerySectionFunction LoadNtQuerySection() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return nullptr;
  // Through the generic function type, which the compiler accepts as a
  // stand-in for any other.
  return reinterpret_cast<NtQuerySectionFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtQuerySection")));
}

// Loaded with the DLL; calls come only once every initialiser has run.
const NtQuerySectionFunction g_query_section = LoadNtQuerySection();

// The size the mapping was created with; where ntdll cannot tell, the
// view's region, which misses only a shortfall hidden by page rounding.
ULONGLONG ObjectSize(HANDLE mapping, const void* view) {
  SectionBasicInformation section;
  if (g_query_section != nullptr &&
      g_query_section(mapping, kSectionBasicInformation, &section, sizeof section, nullptr) >=
          0) {
    return static_cast<ULONGLONG>(section.size.QuadPart);
  }
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(view, &region, sizeof region) == 0) return 0;
  return region.RegionSize;
}

// Holds a mapping handle and the view it maps; closes both.
template <typename Base>
class Win32MappingOf : public Base {
 public:
  using Interface = Base;
  explicit Win32MappingOf(HANDLE handle) : handle_(handle) {}
  ~Win32MappingOf() override {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    CloseHandle(handle_);
  }

  ViewResult MapView(std::uint32_t min_size) override {
    if (view_ != nullptr) return {nullptr, MakeFailure(ERROR_BUSY, "mapped already")};
    void* const address = MapViewOfFile(handle_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0);
    if (address == nullptr) return {nullptr, MakeFailure(GetLastError(), "view of the mapping")};
    if (ObjectSize(handle_, address) < min_size) {
      UnmapViewOfFile(address);
      return {nullptr, MakeFailure(ERROR_BAD_LENGTH, "the mapping is smaller than %u bytes",
                                   static_cast<unsigned>(min_size))};
    }
    view_ = address;
    return {address, {}};
  }

 private:
  const HANDLE handle_;
  void* view_ = nullptr;
};

using Win32Mapping = Win32MappingOf<Mapping>;

// The change board is a named mapping; its sleepers wait on a named
// semaphore beside it ("NAME-wake"), of which a writer releases one token
// for each waiter it counts. A token that no sleeper takes wakes a later
// waiter once for nothing: it finds no change and sleeps again.
class Win32Board final : public Win32MappingOf<WakeMapping> {
 public:
  Win32Board(HANDLE handle, HANDLE wake) : Win32MappingOf(handle), wake_(wake) {}
  ~Win32Board() override { CloseHandle(wake_); }

  void WaitOnWord(const std::atomic<std::uint32_t>& word, std::uint32_t expected,
                  std::uint32_t timeout_ms) override {
    if (word.load() != expected) return;
    WaitForSingleObject(wake_, timeout_ms);
  }

  int WakeWord(std::atomic<std::uint32_t>& /*word*/, std::uint32_t sleepers) override {
    if (sleepers == 0) return 0;
    // More than the semaphore may hold fails as a whole; then it holds
    // enough for every sleeper already.
    ReleaseSemaphore(wake_, static_cast<LONG>(std::min<std::uint32_t>(sleepers, kMostWakeTokens)),
                     nullptr);
    return -1;
  }

  static constexpr LONG kMostWakeTokens = 256;

 private:
  const HANDLE wake_;
};

class Win32Mutex final : public Mutex {
 public:
  using Interface = Mutex;
  explicit Win32Mutex(HANDLE handle) : handle_(handle) {}
  ~Win32Mutex() override { CloseHandle(handle_); }

  WaitOutcome Wait(std::uint32_t timeout_ms) override {
    switch (WaitForSingleObject(handle_, timeout_ms)) {
      case WAIT_OBJECT_0:
        return WaitOutcome::kAcquired;
      case WAIT_TIMEOUT:
        return WaitOutcome::kTimeout;
      case WAIT_ABANDONED:
        return WaitOutcome::kAbandoned;
      default:
        return WaitOutcome::kFailed;
    }
  }

  void Release() override { ReleaseMutex(handle_); }

 private:
  const HANDLE handle_;
};

// The outcome of creating the named object `name` of `kind`, held by `Held`
// made of the handle (and `more`); the one place where this file turns the
// error of a named object into a Failure. With `code_in_detail` the detail
// names the Win32 error, for an object whose trace line carries no code.
template <typename Held, typename... More>
Opened<typename Held::Interface> Hold(HANDLE handle, const char* kind, const WideChar* name,
                                      bool code_in_detail, More... more) {
  // Read at once: ERROR_ALREADY_EXISTS comes with a valid handle.
  const DWORD error = GetLastError();
  if (handle == nullptr) {
    char note[32];
    std::snprintf(note, sizeof note, "error 0x%08lx", static_cast<unsigned long>(error));
    return {nullptr, false, ObjectFailure(error, kind, name, code_in_detail ? note : nullptr)};
  }
  std::unique_ptr<Held> held(new (std::nothrow) Held(handle, more...));
  if (held == nullptr) {
    CloseHandle(handle);
    return {nullptr, false, ObjectFailure(ERROR_NOT_ENOUGH_MEMORY, kind, name, nullptr)};
  }
  return {std::move(held), error == ERROR_ALREADY_EXISTS, {}};
}

class Win32Platform final : public Platform {
 public:
  Opened<Mapping> CreateNamedMapping(const WideChar* name, std::uint32_t size) override {
    return Hold<Win32Mapping>(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name),
        "mapping", name, false);
  }

  // One namespace holds every named object: `beside` changes nothing.
  Opened<Mutex> CreateNamedMutex(const WideChar* name, const Mapping* /*beside*/) override {
    return Hold<Win32Mutex>(CreateMutexW(nullptr, FALSE, name), "mutex", name, true);
  }

  Opened<WakeMapping> CreateChangeBoard(const WideChar* name, std::uint32_t size,
                                        const Mapping* /*beside*/) override {
    WideChar wake_name[128];
    const std::size_t length = wcslen(name);
    static constexpr WideChar kSuffix[] = L"-wake";
    if (length + sizeof kSuffix / sizeof kSuffix[0] > sizeof wake_name / sizeof wake_name[0]) {
      return {nullptr, false, MakeFailure(ERROR_INVALID_NAME, "change board name too long")};
    }
    std::memcpy(wake_name, name, length * sizeof(WideChar));
    std::memcpy(wake_name + length, kSuffix, sizeof kSuffix);
    const HANDLE wake = CreateSemaphoreW(nullptr, 0, Win32Board::kMostWakeTokens, wake_name);
    if (wake == nullptr) {
      return {nullptr, false, MakeFailure(GetLastError(), "the change board's semaphore")};
    }
    const HANDLE board =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    Opened<WakeMapping> opened = Hold<Win32Board>(board, "change board", name, false, wake);
    if (opened.object == nullptr) CloseHandle(wake);
    return opened;
  }

  void DebugOutput(const WideChar* text) override { OutputDebugStringW(text); }
};

// The platform, built by constant initialisation (before any initialiser
// that asks for it, and with no lock: a function's static would take a
// runtime semaphore that no unload gives back) and never destroyed, so that
// handles and views stay valid until the process ends.
union NativeStorage {
  constexpr NativeStorage() : platform() {}
  ~NativeStorage() {}
  Win32Platform platform;
};
constinit NativeStorage g_native;

}  // namespace

Platform& NativePlatform() { return g_native.platform; }

}  // namespace VuVezodEduVer::platform
