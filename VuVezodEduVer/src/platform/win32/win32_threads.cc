// The threads' pointers over fiber-local storage, whose callback tells a
// thread's end (in a DLL and in a program alike); the barrier over
// FlushProcessWriteBuffers.
#include <windows.h>

#include <atomic>

#include "platform/threads.h"

namespace VuVezodEduVer::platform {

namespace {

std::atomic<DWORD> slot{FLS_OUT_OF_INDEXES};
std::atomic<void (*)(void*)> ended_handler{nullptr};

void WINAPI TellEnd(void* value) {
  void (*const ended)(void*) = ended_handler.load(std::memory_order_acquire);
  if (value != nullptr && ended != nullptr) ended(value);
}

FARPROC NtdllFunction(const char* name) {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr ? GetProcAddress(ntdll, name) : nullptr;
}

}  // namespace

void* ThreadPointer() {
  const DWORD index = slot.load(std::memory_order_acquire);
  return index == FLS_OUT_OF_INDEXES ? nullptr : FlsGetValue(index);
}

bool SetThreadPointer(void* value, void (*ended)(void*)) {
  ended_handler.store(ended, std::memory_order_release);
  DWORD index = slot.load(std::memory_order_acquire);
  if (index == FLS_OUT_OF_INDEXES) {
    const DWORD made = FlsAlloc(&TellEnd);
    if (made == FLS_OUT_OF_INDEXES) return false;
    if (slot.compare_exchange_strong(index, made, std::memory_order_acq_rel)) {
      index = made;
    } else {
      FlsFree(made);  // another thread's came first
    }
  }
  return FlsSetValue(index, value) != 0;
}

void FreeThreadPointers() {
  // FlsFree runs the callback for the values still set.
  const DWORD index = slot.exchange(FLS_OUT_OF_INDEXES, std::memory_order_acq_rel);
  if (index != FLS_OUT_OF_INDEXES) FlsFree(index);
}

std::uint32_t CurrentThreadId() { return GetCurrentThreadId(); }

bool ThreadEnded(std::uint32_t id) {
  const HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
  if (thread == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such thread
  const bool ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return ended;
}

bool PrepareProcessBarrier() {
  // Wine's FlushProcessWriteBuffers orders nothing in some versions (8.0).
  return NtdllFunction("wine_get_version") == nullptr;
}

bool ProcessBarrier() {
  FlushProcessWriteBuffers();
  return true;
}

bool ProcessEnding() {
  using Query = BOOLEAN(WINAPI*)();
  const auto in_progress = reinterpret_cast<Query>(
      reinterpret_cast<void (*)()>(NtdllFunction("RtlDllShutdownInProgress")));
  return in_progress != nullptr && in_progress() != 0;
}

}  // namespace VuVezodEduVer::platform
