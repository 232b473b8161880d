// What an allocation failure inside an exported C++ call does to a g++
// caller. The only exported call that allocates is GetDataByCmd, when the
// answer needs more room than the caller's string has. This program
// publishes a long version, makes the library's next allocation fail and
// asks for it, catching std::bad_alloc: it prints "caught std::bad_alloc"
// when the failure reached it, and exits 0. Where the runtime cannot unwind
// into the caller, the process ends in std::terminate instead.
//
// The failing allocation: natively a replacement of the global operator new
// (the shared library's calls resolve to it); in the DLL, whose C++ runtime
// is linked in statically, its import of the C library's malloc, patched in
// its import table.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "VuVezodEduVer.h"

namespace {

const VuVezodEduVer::WideText::value_type kGetVer[] = {'G', 'e', 't', 'V', 'e', 'r'};
bool fail_next = false;

bool ShouldFail() {
  if (!fail_next) return false;
  fail_next = false;
  return true;
}

}  // namespace

#if defined(_WIN32)
#include <windows.h>

namespace {

using Malloc = void* (*)(std::size_t);
Malloc real_malloc = nullptr;

void* FailingMalloc(std::size_t size) { return ShouldFail() ? nullptr : real_malloc(size); }

// Points the DLL's import of msvcrt's malloc at FailingMalloc.
bool HookLibraryMalloc() {
  auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(L"VuVezodEduVer.dll"));
  real_malloc = reinterpret_cast<Malloc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "malloc")));
  if (base == nullptr || real_malloc == nullptr) return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  bool hooked = false;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name != 0; ++d) {
    for (auto* slot = reinterpret_cast<ULONG_PTR*>(base + d->FirstThunk); *slot != 0; ++slot) {
      if (*slot != reinterpret_cast<ULONG_PTR>(real_malloc)) continue;
      DWORD old = 0;
      VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
      *slot = reinterpret_cast<ULONG_PTR>(&FailingMalloc);
      VirtualProtect(slot, sizeof *slot, old, &old);
      hooked = true;
    }
  }
  return hooked;
}

}  // namespace
#else
// The whole family, so that every allocation and release of the process
// (the library's nothrow ones too) goes through the same pair.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ShouldFail() ? nullptr : std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size) {
  void* p = operator new(size, std::nothrow);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {
bool HookLibraryMalloc() { return true; }
}  // namespace
#endif

int main() {
  if (VuVezodEduVer::InitShareMem() != 1 || VuVezodEduVer::SetVer(std::string(100, 'v')) != 1) {
    std::puts("cannot publish");
    return 2;
  }
  if (!HookLibraryMalloc()) {
    std::puts("cannot hook the library's allocation");
    return 2;
  }
  const VuVezodEduVer::WideText command(kGetVer, kGetVer + 6);
  VuVezodEduVer::WideText answer;
  fail_next = true;
  int status = 1;
  try {
    VuVezodEduVer::GetDataByCmd(command, answer);
    std::puts("no allocation failed");
  } catch (const std::bad_alloc&) {
    std::puts("caught std::bad_alloc");
    status = 0;
  }
  // The lock was given back on the way out: the next call answers.
  if (VuVezodEduVer::GetDataByCmd(command, answer) != 1 || answer.size() != 100) status = 1;
  VuVezodEduVer::ExitShareMem();
  return status;
}
