#include "benchmark_suites.h"

#include <cstdint>
#include <string>

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "bench_values.h"
#include "benchmark_names.h"
#include "call_benchmark.h"

namespace VuVezodEduVer::bench {

namespace {

// A command, the value published before it is timed, and what it must give.
struct CommandCase {
  const char* name;
  int (*publish)();
  const WideText& command;
  std::uint32_t code;
  WideText answer;
};

// Left in place by a command that is not answered.
const WideText kUntouched = u"untouched";

void RunCommand(benchmark::State& state, const CommandCase& c) {
  if (c.publish() != 1) {
    state.SkipWithError("publishing the value failed");
    return;
  }
  WideText answer = kUntouched;
  if (GetDataByCmd(c.command, answer) != c.code || answer != c.answer) {
    state.SkipWithError("the command gives a wrong answer");
    return;
  }
  MeasureCalls(state, c.code, [&] { return GetDataByCmd(c.command, answer); });
}

// The C interface's query, into a buffer on the caller's stack.
void RunCQuery(benchmark::State& state) {
  std::uint16_t answer[VVE_ANSWER_MAX];
  std::size_t length = 0;
  const auto* command = reinterpret_cast<const std::uint16_t*>(kGetConfigDns1.data());
  const auto call = [&] {
    return vve_get_data_by_cmd(command, kGetConfigDns1.size(), answer, VVE_ANSWER_MAX, &length);
  };
  if (SetConfig(kDnsSection, kDnsKey, kAsciiDns) != 1 || call() != 1 ||
      WideText(answer, answer + length) != Widened(kAsciiDns)) {
    state.SkipWithError("the C query gives a wrong answer");
    return;
  }
  MeasureCalls(state, 1u, call);
}

// The UTF-8 query, into a buffer on the caller's stack.
void RunUtf8Query(benchmark::State& state) {
  static const std::string command = "GetConfig?section=netsong&key=searchserverdns1";
  char answer[VVE_ANSWER_UTF8_MAX];
  std::size_t length = 0;
  const auto call = [&] {
    return vve_query_utf8(command.data(), command.size(), answer, sizeof answer, &length);
  };
  if (SetConfig(kDnsSection, kDnsKey, kAsciiDns) != 1 || call() != 1 ||
      std::string(answer, length) != kAsciiDns) {
    state.SkipWithError("the UTF-8 query gives a wrong answer");
    return;
  }
  MeasureCalls(state, 1u, call);
}

struct SetterCase {
  const char* name;
  int (*call)();
};

}  // namespace

void RegisterLibraryBenchmarks(const BenchOptions& options) {
  static const std::string user_state = LongestUserState();
  static const CommandCase commands[] = {
      {names::kGetVer, [] { return SetVer(kVersion); }, kGetVer, 1,
       Widened(kVersion)},
      {names::kGetConfigAscii,
       [] { return SetConfig(kDnsSection, kDnsKey, kAsciiDns); },
       kGetConfigDns1, 1, Widened(kAsciiDns)},
      {names::kGetConfigGb18030,
       [] { return SetConfig(kDnsSection, kDnsKey, kGb18030Dns); },
       kGetConfigDns1, 1, kGb18030DnsWide},
      {names::kUserState, [] { return SetUserState(user_state); },
       kUserStateCommand, 1, Widened(user_state)},
      {names::kUnknown, [] { return 1; }, kUnknownCommand, 3, kUntouched},
  };
  for (const CommandCase& c : commands) {
    RegisterCallBenchmark(c.name, options,
                          [&c](benchmark::State& state) { RunCommand(state, c); });
  }
  RegisterCallBenchmark(names::kCGetConfigAscii, options, RunCQuery);
  RegisterCallBenchmark(names::kUtf8GetConfigAscii, options, RunUtf8Query);

  static const SetterCase setters[] = {
      {names::kSetVer, [] { return SetVer(kVersion); }},
      {names::kSetUserState, [] { return SetUserState(user_state); }},
      {names::kSetOpenChargeSong, [] { return SetOpenChargeSong(1); }},
      {names::kSetConfig, [] { return SetConfig(kDnsSection, kDnsKey, kAsciiDns); }},
      // The same values as literals: the header's overload, no std::string made.
      {names::kSetConfigLiterals,
       [] { return SetConfig("Netsong", "SearchServerDNS1", "dns1.search.example.net"); }},
  };
  for (const SetterCase& s : setters) {
    RegisterCallBenchmark(s.name, options, [&s](benchmark::State& state) {
      MeasureCalls(state, 1, s.call);
    });
  }
}

}  // namespace VuVezodEduVer::bench
