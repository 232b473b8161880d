#include "object_checks.h"

#include <windows.h>

namespace vvctl {

std::string ObjectPath(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "\\" + name;
}

std::string SystemErrorText(std::uint32_t code) {
  wchar_t text[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, text, sizeof text / sizeof text[0], nullptr);
  while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' ||
                        text[length - 1] == L'.' || text[length - 1] == L' ')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(code);
  char utf8[1536];
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8,
                                       sizeof utf8, nullptr, nullptr);
  return std::string(utf8, size > 0 ? static_cast<std::size_t>(size) : 0);
}

// The library opens Windows objects by name in the session's namespace; an
// object there that it refuses says so in the library's own failure text.
void InspectObject(const std::string&, std::uint32_t, std::vector<std::string>&) {}

std::string DirectoryHint() { return "the session's namespace holds the objects"; }

std::string LookAtObjectsHint(const std::string& mapping, const std::string& mutex) {
  return "another object of this session may hold the name " + mapping + " or " + mutex +
         ": a process of this session holds it";
}

const char* TraceDestination() {
  return "sent to the debugger through OutputDebugString, e.g. DebugView";
}

}  // namespace vvctl
