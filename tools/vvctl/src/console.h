// The process's arguments and its standard output and error, as the OS has
// them: on POSIX the bytes as they are; on Windows the arguments taken as
// UTF-16, and lines written through WriteConsoleW to a console, as UTF-8
// bytes (line feeds untranslated) when redirected. One implementation per
// OS.
#ifndef VVCTL_CONSOLE_H_
#define VVCTL_CONSOLE_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vvctl {

// The arguments after the program's name, in the encoding of LocaleCodeset()
// (UTF-8 on Windows); sets the standard streams up first.
std::vector<std::string> StartConsole(int argc, char** argv);

// Writes `text` (in LocaleCodeset()'s encoding) to `stream` (stdout or
// stderr).
void WriteText(std::FILE* stream, std::string_view text);

}  // namespace vvctl

#endif  // VVCTL_CONSOLE_H_
