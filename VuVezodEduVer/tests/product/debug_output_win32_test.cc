// The shipped DLL's failure line reaches a debug-output listener. A
// vectored exception handler sees the debug-print exception that
// OutputDebugString raises, as a debugger would.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"

namespace {

// Newer systems raise the wide form first (length and text of the wide
// string in the first two parameters), older ones and Wine the narrow form.
constexpr DWORD kDebugPrintWide = 0x4001000A;

std::string captured;

LONG CALLBACK CaptureDebugString(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  const auto length = static_cast<std::size_t>(record->ExceptionInformation[0]);
  if (record->ExceptionCode == DBG_PRINTEXCEPTION_C) {
    captured.append(reinterpret_cast<const char*>(record->ExceptionInformation[1]), length);
  } else if (record->ExceptionCode == kDebugPrintWide) {
    const auto* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
    for (std::size_t i = 0; i < length; ++i) captured += static_cast<char>(text[i]);
  } else {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  return EXCEPTION_CONTINUE_EXECUTION;
}

// InitShareMem's result, and the line the listener caught, while an object
// of another kind (`squatter`, closed afterwards) holds one of the names.
std::pair<int, std::string> InitShareMemBeside(HANDLE squatter) {
  void* handler = AddVectoredExceptionHandler(1, CaptureDebugString);
  captured.clear();
  const int result = VuVezodEduVer::InitShareMem();
  RemoveVectoredExceptionHandler(handler);
  CloseHandle(squatter);
  return {result, captured.substr(0, captured.find('\0'))};
}

// An object of another kind holding the mapping's name makes the mapping's
// creation fail with ERROR_INVALID_HANDLE.
TEST(DebugOutput, MappingFailureSendsItsLineToTheListener) {
  const HANDLE squatter = CreateMutexW(nullptr, FALSE, L"DeDavudAdadud--201703031800");
  ASSERT_NE(squatter, nullptr);
  EXPECT_EQ(InitShareMemBeside(squatter),
            std::make_pair(0, std::string("CreateFileMapping fail: 0x00000006\n")));
  EXPECT_EQ(VuVezodEduVer::InitShareMem(), 1);  // nothing held after that failure
  VuVezodEduVer::ExitShareMem();
}

// The mutex's line is fixed text without a code; the failure's detail, as
// vve_last_failure gives it, names the Win32 error.
TEST(DebugOutput, MutexFailureSendsItsLineAndKeepsTheCode) {
  const HANDLE squatter = CreateEventW(nullptr, FALSE, FALSE, L"DeVavoDidid-201703031800");
  ASSERT_NE(squatter, nullptr);
  EXPECT_EQ(InitShareMemBeside(squatter), std::make_pair(0, std::string("DeVavoDidid fail:\n")));
  char why[512];
  vve_last_failure(why, sizeof why);
  EXPECT_EQ(std::string(why),
            "DeVavoDidid fail: mutex \"DeVavoDidid-201703031800\": error 0x00000006");
  VuVezodEduVer::ExitShareMem();  // the mapping and view stay held until then
  EXPECT_EQ(VuVezodEduVer::InitShareMem(), 1);
  VuVezodEduVer::ExitShareMem();
}

}  // namespace
