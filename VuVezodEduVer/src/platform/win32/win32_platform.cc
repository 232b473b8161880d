// The platform over Win32: a pagefile-backed named file mapping, a named
// mutex and OutputDebugString.
#include <windows.h>

#include <wchar.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/local_sync.h"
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

// The outcome of creating the named object `name` of `kind`; the one place
// where this file turns the error of a named object into a Failure. With
// `code_in_detail` the detail names the Win32 error, for an object whose
// trace line carries no code.
OpenResult Opened(HANDLE handle, const char* kind, const WideChar* name,
                  bool code_in_detail = false) {
  // Read at once: ERROR_ALREADY_EXISTS comes with a valid handle.
  const DWORD error = GetLastError();
  if (handle == nullptr) {
    char note[32];
    std::snprintf(note, sizeof note, "error 0x%08lx", static_cast<unsigned long>(error));
    return {nullptr, false, ObjectFailure(error, kind, name, code_in_detail ? note : nullptr)};
  }
  return {handle, error == ERROR_ALREADY_EXISTS, {}};
}

class Win32Platform final : public Platform {
 public:
  OpenResult CreateNamedMapping(const WideChar* name, std::uint32_t size) override {
    return Opened(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                     0, size, name),
                  "mapping", name);
  }

  ViewResult MapView(Handle mapping, std::uint32_t min_size) override {
    void* const address = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0);
    if (address == nullptr) return {nullptr, MakeFailure(GetLastError(), "view of the mapping")};
    if (ObjectSize(mapping, address) < min_size) {
      UnmapViewOfFile(address);
      return {nullptr, MakeFailure(ERROR_BAD_LENGTH, "the mapping is smaller than %u bytes",
                                   static_cast<unsigned>(min_size))};
    }
    return {address, {}};
  }

  void UnmapView(void* address) override { UnmapViewOfFile(address); }

  // One namespace holds every named object: `beside` changes nothing.
  OpenResult CreateNamedMutex(const WideChar* name, Handle /*beside*/) override {
    return Opened(CreateMutexW(nullptr, FALSE, name), "mutex", name, true);
  }

  WaitOutcome Wait(Handle mutex, std::uint32_t timeout_ms) override {
    switch (WaitForSingleObject(mutex, timeout_ms)) {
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

  void Release(Handle mutex) override { ReleaseMutex(mutex); }

  void Close(Handle handle) override {
    if (const HANDLE wake = ForgetBoard(handle)) CloseHandle(wake);
    CloseHandle(handle);
  }

  // The board is a named mapping; its sleepers wait on a named semaphore
  // beside it ("NAME-wake"), of which a writer releases one token for each
  // waiter it counts. A token that no sleeper takes wakes a later waiter
  // once for nothing: it finds no change and sleeps again.
  OpenResult CreateChangeBoard(const WideChar* name, std::uint32_t size,
                               Handle /*beside*/) override {
    WideChar wake_name[128];
    const std::size_t length = wcslen(name);
    static constexpr WideChar kSuffix[] = L"-wake";
    if (length + sizeof kSuffix / sizeof kSuffix[0] > sizeof wake_name / sizeof wake_name[0]) {
      return {nullptr, false, MakeFailure(ERROR_INVALID_NAME, "change board name too long")};
    }
    std::memcpy(wake_name, name, length * sizeof(WideChar));
    std::memcpy(wake_name + length, kSuffix, sizeof kSuffix);
    const HANDLE wake = CreateSemaphoreW(nullptr, 0, kMostWakeTokens, wake_name);
    if (wake == nullptr) {
      return {nullptr, false, MakeFailure(GetLastError(), "the change board's semaphore")};
    }
    OpenResult board = Opened(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name),
        "change board", name);
    if (board.handle != nullptr && !RememberBoard(board.handle, wake)) {
      CloseHandle(board.handle);
      board = {nullptr, false, MakeFailure(ERROR_TOO_MANY_OPEN_FILES, "too many change boards")};
    }
    if (board.handle == nullptr) CloseHandle(wake);
    return board;
  }

  void WaitOnWord(Handle board, const std::atomic<std::uint32_t>& word, std::uint32_t expected,
                  std::uint32_t timeout_ms) override {
    const HANDLE wake = WakeOf(board);
    if (wake == nullptr || word.load() != expected) return;
    WaitForSingleObject(wake, timeout_ms);
  }

  int WakeWord(Handle board, std::atomic<std::uint32_t>& /*word*/,
               std::uint32_t sleepers) override {
    const HANDLE wake = WakeOf(board);
    if (wake == nullptr || sleepers == 0) return 0;
    // More than the semaphore may hold fails as a whole; then it holds
    // enough for every sleeper already.
    ReleaseSemaphore(wake, static_cast<LONG>(std::min<std::uint32_t>(sleepers, kMostWakeTokens)),
                     nullptr);
    return -1;
  }

  void DebugOutput(const WideChar* text) override { OutputDebugStringW(text); }

 private:
  static constexpr LONG kMostWakeTokens = 256;

  // The change boards open in this process and their semaphores.
  struct BoardWake {
    HANDLE board;
    HANDLE wake;
  };

  bool RememberBoard(HANDLE board, HANDLE wake) {
    std::lock_guard lock(boards_lock_);
    for (BoardWake& entry : boards_) {
      if (entry.board != nullptr) continue;
      entry = {board, wake};
      return true;
    }
    return false;
  }

  HANDLE ForgetBoard(HANDLE board) {
    std::lock_guard lock(boards_lock_);
    for (BoardWake& entry : boards_) {
      if (entry.board != board) continue;
      const HANDLE wake = entry.wake;
      entry = {nullptr, nullptr};
      return wake;
    }
    return nullptr;
  }

  HANDLE WakeOf(HANDLE board) {
    std::lock_guard lock(boards_lock_);
    for (const BoardWake& entry : boards_) {
      if (entry.board == board) return entry.wake;
    }
    return nullptr;
  }

  LocalMutex boards_lock_;
  BoardWake boards_[8] = {};

  // The size the mapping was created with; where ntdll cannot tell, the
  // view's region, which misses only a shortfall hidden by page rounding.
  ULONGLONG ObjectSize(HANDLE mapping, const void* view) const {
    SectionBasicInformation section;
    if (g_query_section != nullptr &&
        g_query_section(mapping, kSectionBasicInformation, &section, sizeof section,
                       nullptr) >= 0) {
      return static_cast<ULONGLONG>(section.size.QuadPart);
    }
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(view, &region, sizeof region) == 0) return 0;
    return region.RegionSize;
  }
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
