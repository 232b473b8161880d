#include <windows.h>

#include <cstdio>
#include <mutex>

#include "support/child_process.h"

namespace VuVezodEduVer::testing {

namespace {

// One argument as the C runtime's command-line parser reads it back:
// quoted when it holds blanks or quotes, with the backslashes that precede
// a quote (or the closing quote) doubled.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

// An anonymous pipe; MakePipe lets the child inherit its own end only.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

bool MakePipe(Pipe& pipe, bool child_reads) {
  if (!CreatePipe(&pipe.read, &pipe.write, nullptr, 0)) return false;
  if (SetHandleInformation(child_reads ? pipe.read : pipe.write, HANDLE_FLAG_INHERIT,
                           HANDLE_FLAG_INHERIT)) {
    return true;
  }
  CloseHandle(pipe.read);
  CloseHandle(pipe.write);
  return false;
}

}  // namespace

struct ChildProcess::Native {
  HANDLE process = nullptr;
  HANDLE to_child = nullptr;
  HANDLE from_child = nullptr;
  bool reaped = false;
  int status = -1;
};

std::unique_ptr<ChildProcess> ChildProcess::Start(
    const std::string& program, const std::vector<std::string>& args) {
  std::string command_line = Quoted(program);
  for (const std::string& a : args) command_line += " " + Quoted(a);

  // A child started meanwhile by another thread would inherit this child's
  // pipe ends and hold its pipes open.
  static std::mutex inheritance;
  std::lock_guard lock(inheritance);
  Pipe in, out;
  if (!MakePipe(in, true)) return nullptr;
  if (!MakePipe(out, false)) {
    CloseHandle(in.read);
    CloseHandle(in.write);
    return nullptr;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read;
  startup.hStdOutput = out.write;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info = {};
  const BOOL started = CreateProcessA(program.c_str(), command_line.data(), nullptr,
                                      nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
  // Read before the handles are closed, which may set it again.
  const DWORD start_error = started ? 0 : GetLastError();
  CloseHandle(in.read);
  CloseHandle(out.write);
  if (!started) {
    std::fprintf(stderr, "CreateProcess of %s failed: error %lu\n", program.c_str(),
                 static_cast<unsigned long>(start_error));
    CloseHandle(in.write);
    CloseHandle(out.read);
    return nullptr;
  }
  CloseHandle(info.hThread);
  auto native = std::make_unique<Native>();
  native->process = info.hProcess;
  native->to_child = in.write;
  native->from_child = out.read;
  return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(native)));
}

ChildProcess::ChildProcess(std::unique_ptr<Native> native)
    : native_(std::move(native)) {}

ChildProcess::~ChildProcess() {
  if (!native_->reaped) {
    Kill();
    Wait();
  }
  CloseHandle(native_->to_child);
  CloseHandle(native_->from_child);
  CloseHandle(native_->process);
}

bool ChildProcess::Send(const std::string& line) {
  const std::string data = line + "\n";
  std::size_t done = 0;
  while (done < data.size()) {
    DWORD n = 0;
    if (!WriteFile(native_->to_child, data.data() + done,
                   static_cast<DWORD>(data.size() - done), &n, nullptr) ||
        n == 0) {
      return false;
    }
    done += n;
  }
  return true;
}

std::string ChildProcess::ReadLine() {
  for (;;) {
    const std::size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      // A child's C runtime in text mode ends lines with CR LF.
      const std::size_t length = end > 0 && buffered_[end - 1] == '\r' ? end - 1 : end;
      std::string line = buffered_.substr(0, length);
      buffered_.erase(0, end + 1);
      return line;
    }
    char chunk[4096];
    DWORD n = 0;
    if (!ReadFile(native_->from_child, chunk, sizeof chunk, &n, nullptr) || n == 0) {
      std::string rest;
      rest.swap(buffered_);
      return rest;
    }
    buffered_.append(chunk, n);
  }
}

void ChildProcess::Kill() {
  // The status a POSIX parent sees for SIGKILL.
  if (!native_->reaped) TerminateProcess(native_->process, 128 + 9);
}

int ChildProcess::Wait() {
  if (!native_->reaped) {
    WaitForSingleObject(native_->process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(native_->process, &code);
    native_->reaped = true;
    native_->status = static_cast<int>(code);
  }
  return native_->status;
}

std::string ExecutableDirectory() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n == sizeof path) return ".\\";
  const std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1);
}

}  // namespace VuVezodEduVer::testing
