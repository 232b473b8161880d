// A real child process for cross-process tests, spoken to line by line over
// its standard input and output (fork/exec on POSIX, CreateProcess on
// Windows).
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_CHILD_PROCESS_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_CHILD_PROCESS_H_

#include <memory>
#include <string>
#include <vector>

namespace VuVezodEduVer::testing {

class ChildProcess {
 public:
  // Starts `program` with `args`; nullptr when it cannot be started.
  static std::unique_ptr<ChildProcess> Start(const std::string& program,
                                             const std::vector<std::string>& args);
  // Kills the child if it still runs, and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes `line` and a line feed to the child's standard input.
  bool Send(const std::string& line);
  // The next line of the child's standard output, without its line feed;
  // empty at end of output.
  std::string ReadLine();
  // Send, then ReadLine.
  std::string Ask(const std::string& line);
  // Ends the child at once (SIGKILL, TerminateProcess), as a crash would.
  void Kill();
  // Waits for the child to end; its exit status.
  int Wait();

  struct Native;

 private:
  explicit ChildProcess(std::unique_ptr<Native> native);
  std::unique_ptr<Native> native_;
  std::string buffered_;
};

// The directory that holds the running test executable, with a trailing
// separator; helper programs are built next to it.
std::string ExecutableDirectory();

// The file name of a helper program built next to the tests ("vv_peer"
// gives "vv_peer" on POSIX and "vv_peer.exe" on Windows).
std::string HelperProgram(const std::string& name);

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_CHILD_PROCESS_H_
