// The calls of the benchmark, one kind N times in a loop, for counting
// their instructions under callgrind (scripts/profile.sh): a count does not
// depend on what else the machine runs, so it shows where a call's work
// goes and compares the library with the floor when timings are noisy.
//
//   vve_instructions CASE N     CASE as listed by vve_instructions --list
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "bench_values.h"
#include "floor_command.h"
#include "floor_segment.h"
#include "live_segment.h"
#include "segment/shared_segment.h"

namespace vb = VuVezodEduVer::bench;
using VuVezodEduVer::SharedSegment;
using VuVezodEduVer::WideText;

namespace {

struct Case {
  const char* name;
  std::function<bool()> call;
  std::function<bool()> prepare = [] { return true; };  // run once, not counted as calls
};

}  // namespace

int main(int argc, char** argv) {
  if (vb::AnotherProcessHoldsTheSegment("vve_instructions")) return 1;
  if (VuVezodEduVer::InitShareMem() != 1 || VuVezodEduVer::SetVer(vb::kVersion) != 1 ||
      VuVezodEduVer::SetConfig(vb::kDnsSection, vb::kDnsKey, vb::kAsciiDns) != 1) {
    std::fprintf(stderr, "InitShareMem or publishing failed\n");
    return 1;
  }
  vb::FloorSegment floor;
  constexpr vb::FloorLock kLock = vb::FloorLock::kTryFirst;
  const std::string user_state = vb::LongestUserState();
  WideText answer;
  std::uint16_t c_answer[VVE_ANSWER_MAX];
  std::size_t c_length = 0;
  const auto* c_command = reinterpret_cast<const std::uint16_t*>(vb::kGetConfigDns1.data());
  const auto* c_get_ver = reinterpret_cast<const std::uint16_t*>(vb::kGetVer.data());
  const std::string utf8_command = "GetConfig?section=netsong&key=searchserverdns1";
  const std::string chinese_user_state =
      vb::Repeated(vb::kChineseUtf8, VuVezodEduVer::kLongestUserState);
  char utf8_answer[VVE_ANSWER_UTF8_MAX];
  constexpr std::size_t kDns1 = offsetof(SharedSegment, searchServerDns1);
  constexpr std::size_t kVersion = offsetof(SharedSegment, version);
  constexpr std::size_t kUserState = offsetof(SharedSegment, userState);
  constexpr std::size_t kWidth = 128;
  const Case cases[] = {
      {"GetConfig", [&] { return VuVezodEduVer::GetDataByCmd(vb::kGetConfigDns1, answer) == 1; }},
      {"GetConfig/gb18030",
       [&] { return VuVezodEduVer::GetDataByCmd(vb::kGetConfigDns1, answer) == 1; },
       [] { return VuVezodEduVer::SetConfig(vb::kDnsSection, vb::kDnsKey, vb::kGb18030Dns) == 1; }},
      {"GetVer", [&] { return VuVezodEduVer::GetDataByCmd(vb::kGetVer, answer) == 1; }},
      {"UTF-8/GetConfig",
       [&] {
         return vve_query_utf8(utf8_command.data(), utf8_command.size(), utf8_answer,
                               sizeof utf8_answer, &c_length) == 1;
       }},
      {"C/GetConfig",
       [&] {
         return vve_get_data_by_cmd(c_command, vb::kGetConfigDns1.size(), c_answer,
                                    VVE_ANSWER_MAX, &c_length) == 1;
       }},
      {"C/GetVer",
       [&] {
         return vve_get_data_by_cmd(c_get_ver, vb::kGetVer.size(), c_answer, VVE_ANSWER_MAX,
                                    &c_length) == 1;
       }},
      {"SetVer", [&] { return VuVezodEduVer::SetVer(vb::kVersion) == 1; }},
      {"SetUserState", [&] { return VuVezodEduVer::SetUserState(user_state) == 1; }},
      {"SetOpenChargeSong", [&] { return VuVezodEduVer::SetOpenChargeSong(1) == 1; }},
      {"UTF-8/SetUserState/chinese",
       [&] {
         return vve_set_user_state_utf8(chinese_user_state.data(), chinese_user_state.size()) == 1;
       }},
      {"SetConfig",
       [&] { return VuVezodEduVer::SetConfig(vb::kDnsSection, vb::kDnsKey, vb::kAsciiDns) == 1; }},
      {"floor/GetConfig",
       [&] { return vb::FloorQuery(floor, kLock, vb::kGetConfigDns1, answer) == 1; }},
      {"floor/GetVer", [&] { return vb::FloorQuery(floor, kLock, vb::kGetVer, answer) == 1; }},
      {"floor/read", [&] { return floor.Read(kLock, kDns1, kWidth, answer); }},
      {"floor/SetVer",
       [&] { return floor.WriteText(kLock, kVersion, kWidth, vb::kVersion, true); }},
      {"floor/SetUserState",
       [&] {
         return floor.WriteText(kLock, kUserState, sizeof SharedSegment::userState, user_state,
                                true);
       }},
      {"floor/SetOpenChargeSong",
       [&] {
         return floor.WriteSwitch(kLock, offsetof(SharedSegment, chargeSongSet), '1', true);
       }},
      {"floor/SetConfig",
       [&] {
         return vb::FloorSetConfig(floor, kLock, vb::kDnsSection, vb::kDnsKey, vb::kAsciiDns,
                                   true) == 1;
       }},
  };
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Case& c : cases) std::printf("%s\n", c.name);
    return 0;
  }
  if (argc != 3 || !floor.ready() ||
      !floor.WriteText(kLock, kDns1, kWidth, vb::kAsciiDns) ||
      !floor.WriteText(kLock, kVersion, kWidth, vb::kVersion)) {
    std::fprintf(stderr, "usage: %s CASE N | --list\n", argv[0]);
    return 2;
  }
  const long n = std::atol(argv[2]);
  for (const Case& c : cases) {
    if (std::strcmp(c.name, argv[1]) != 0) continue;
    if (!c.prepare()) {
      std::fprintf(stderr, "preparing '%s' failed\n", c.name);
      return 1;
    }
    long failed = 0;
    for (long i = 0; i < n; ++i) failed += !c.call();
    VuVezodEduVer::ExitShareMem();
    return failed == 0 ? 0 : 1;
  }
  std::fprintf(stderr, "no case '%s'\n", argv[1]);
  return 2;
}
