// The library in another process: a vv_peer child and the words it speaks.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_PEER_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_PEER_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VuVezodEduVer.h"
#include "support/child_process.h"
#include "common/wide_text.h"
#include "support/hex.h"

namespace VuVezodEduVer::testing {

class Peer {
 public:
  Peer() : Peer(std::vector<std::string>()) {}
  // A peer started by `launcher` (a program and its arguments, to which the
  // peer's path is added), or directly when it is empty; `helper` names the
  // peer program built next to the tests.
  explicit Peer(std::vector<std::string> launcher, const std::string& helper = "vv_peer") {
    launcher.push_back(HelperProgram(helper));
    const std::string program = launcher.front();
    launcher.erase(launcher.begin());
    child_ = ChildProcess::Start(program, launcher);
    EXPECT_NE(child_, nullptr) << "cannot start " << program;
  }
  // A vv_peer built elsewhere (another word size's, a copy), started
  // directly or by `launcher`.
  struct Program {
    std::string path;
  };
  explicit Peer(const Program& program, std::vector<std::string> launcher = {}) {
    launcher.push_back(program.path);
    const std::string first = launcher.front();
    launcher.erase(launcher.begin());
    child_ = ChildProcess::Start(first, launcher);
    EXPECT_NE(child_, nullptr) << "cannot start " << program.path;
  }

  std::string Ask(const std::string& line) { return child_ ? child_->Ask(line) : ""; }
  // A request whose answer comes later (a wait): Send now, Reply when due.
  bool Send(const std::string& line) { return child_ && child_->Send(line); }
  std::string Reply() { return child_ ? child_->ReadLine() : ""; }

  std::string Init() { return Ask("init"); }
  // Why the peer's last InitShareMem failed (vve_last_failure).
  std::string Failure() { return FromHex(Ask("failure")); }
  std::string SetVer(const std::string& text) { return Ask("ver " + HexBytes(text)); }
  std::string SetUserState(const std::string& text) { return Ask("user " + HexBytes(text)); }
  std::string SetConfig(const std::string& s, const std::string& k, const std::string& v) {
    return Ask("config " + HexBytes(s) + " " + HexBytes(k) + " " + HexBytes(v));
  }
  // "<code> <answer as HEX16>" of GetDataByCmd.
  std::pair<std::uint32_t, WideText> Command(const WideText& command) {
    const std::string reply = Ask("cmd " + HexWide(command));
    const std::size_t space = reply.find(' ');
    if (space == std::string::npos) return {0, WideText()};
    return {static_cast<std::uint32_t>(std::stoul(reply.substr(0, space))),
            WideFromHex(reply.substr(space + 1))};
  }
  // The 1704 bytes as the peer reads them by offset, or "" on failure;
  // `created` tells whether its look created the segment.
  std::string Raw(bool* created = nullptr) {
    const std::string reply = Ask("raw");
    const std::size_t space = reply.find(' ');
    if (created != nullptr) *created = reply.rfind("created", 0) == 0;
    if (reply.rfind("error", 0) == 0 || space == std::string::npos) return "";
    return FromHex(reply.substr(space + 1));
  }
  void Kill() {
    if (child_) {
      child_->Kill();
      child_->Wait();
    }
  }
  int Quit() {
    if (!child_) return -1;
    child_->Send("quit");
    return child_->Wait();
  }

 private:
  std::unique_ptr<ChildProcess> child_;
};

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_PEER_H_
