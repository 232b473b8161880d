/*
 * Registers the timed calls of the library: commands through the C++, C and UTF-8 queries, then
 * the setters of the same three interfaces. Each query benchmark first publishes its value and
 * checks one answer, and only then hands the call to MeasureCalls, so a wrong answer is reported
 * instead of timed. The case tables are function statics, because the registered lambdas refer to
 * them and run after the registering function has returned.
 */
#include "benchmark_suites.h"

#include <cstdint>
#include <string>
#include <utility>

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
  // A plain function pointer, so only a lambda without captures fits; whatever it reads must have
  // static storage. It returns 1 on success.
  int (*publish)();
  // A reference, not a copy: the command text must outlive the case.
  const WideText& command;
  // The expected return code, 1 for an answered command and 3 for the unknown one.
  std::uint32_t code;
  WideText answer;
};

// Left in place by a command that is not answered.
const WideText kUntouched = u"untouched";

// Publishes, checks one call, then times the same call. The order matters: the check needs the
// published value in place, and its cost stays outside the measurement.
void RunCommand(benchmark::State& state, const CommandCase& c) {
  if (c.publish() != 1) {
    state.SkipWithError("publishing the value failed");
    return;
  }
  // Starting from a known text lets one comparison serve both kinds of case: an answered command
  // must replace it, and the unknown command must leave it as it was.
  WideText answer = kUntouched;
  if (GetDataByCmd(c.command, answer) != c.code || answer != c.answer) {
    state.SkipWithError("the command gives a wrong answer");
    return;
  }
  // The timed calls write into the string that the check has already filled, so they do not start
  // from a fresh one.
  MeasureCalls(state, c.code, [&] { return GetDataByCmd(c.command, answer); });
}

// The C interface's query of the same command, into a buffer on the
// caller's stack.
void RunCQuery(benchmark::State& state, const CommandCase& c) {
  std::uint16_t answer[VVE_ANSWER_MAX];
  std::size_t length = 0;
  // The C interface takes 16-bit units as std::uint16_t, so the command's characters are passed
  // under that type without a copy. The pointer stays valid because c.command refers to a text
  // that outlives the run.
  const auto* command = reinterpret_cast<const std::uint16_t*>(c.command.data());
  const std::size_t size = c.command.size();
  const auto call = [&] {
    return vve_get_data_by_cmd(command, size, answer, VVE_ANSWER_MAX, &length);
  };
  // The order of the || operands counts: the value is published before the query runs, and answer
  // and length are read only after the query has returned the expected code.
  if (c.publish() != 1 || call() != c.code || WideText(answer, answer + length) != c.answer) {
    state.SkipWithError("the C query gives a wrong answer");
    return;
  }
  MeasureCalls(state, c.code, call);
}

// The UTF-8 query, into a buffer on the caller's stack.
void RunUtf8Query(benchmark::State& state) {
  // Static, so the text is built once and no run pays for it inside the timing.
  static const std::string command = "GetConfig?section=netsong&key=searchserverdns1";
  char answer[VVE_ANSWER_UTF8_MAX];
  std::size_t length = 0;
  const auto call = [&] {
    return vve_query_utf8(command.data(), command.size(), answer, sizeof answer, &length);
  };
  // The same section, key and value as the C++ GetConfig case, so that the report can divide the
  // one time by the other.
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
  // Static because the captureless lambdas below read it when the benchmarks run.
  static const std::string user_state = LongestUserState();
  // The cases with a name of their own are used twice: copied into commands for the C++ query, and
  // pointed to from c_queries for the C query. Both then publish and expect the same value.
  static const CommandCase get_ver = {names::kGetVer, [] { return SetVer(kVersion); }, kGetVer,
                                      1, Widened(kVersion)};
  static const CommandCase get_config = {
      names::kGetConfigAscii, [] { return SetConfig(kDnsSection, kDnsKey, kAsciiDns); },
      kGetConfigDns1, 1, Widened(kAsciiDns)};
  static const CommandCase read_user_state = {
      names::kUserState, [] { return SetUserState(user_state); }, kUserStateCommand, 1,
      Widened(user_state)};
  static const CommandCase commands[] = {
      get_ver,
      get_config,
      {names::kGetConfigGb18030, [] { return SetConfig(kDnsSection, kDnsKey, kGb18030Dns); },
       kGetConfigDns1, 1, kGb18030DnsWide},
      read_user_state,
      {names::kUnknown, [] { return 1; }, kUnknownCommand, 3, kUntouched},
  };
  // Capturing c by reference is sound only because commands is static; a local array would be gone
  // when the benchmark runs.
  for (const CommandCase& c : commands) {
    RegisterCallBenchmark(c.name, options,
                          [&c](benchmark::State& state) { RunCommand(state, c); });
  }
  static const std::pair<const char*, const CommandCase*> c_queries[] = {
      {names::kCGetVer, &get_ver},
      {names::kCGetConfigAscii, &get_config},
      {names::kCUserState, &read_user_state},
  };
  // The pointer is copied into the lambda by [c = c], and the case it points to is static.
  for (const auto& [name, c] : c_queries) {
    RegisterCallBenchmark(name, options,
                          [c = c](benchmark::State& state) { RunCQuery(state, *c); });
  }
  RegisterCallBenchmark(names::kUtf8GetConfigAscii, options, RunUtf8Query);

  // The Chinese texts: UTF-8 for the UTF-8 setters, GB18030 for the byte
  // setters beside them.
  static const std::string user_state_utf8 = Repeated(kChineseUtf8, kLongestUserState);
  // Takes as many copies of the GB18030 text as whole copies of the UTF-8 text fit in
  // user_state_utf8. With 40 copies there, 40 times the GB18030 length is asked for, so both
  // setters get equal work although their byte counts differ.
  static const std::string user_state_gb18030 =
      Repeated(kGb18030Dns, kGb18030Dns.size() * (user_state_utf8.size() / kChineseUtf8.size()));
  // Static references can be named in a lambda without a capture, which keeps the setters
  // convertible to plain function pointers.
  static const std::string& s = kDnsSection;
  static const std::string& k = kDnsKey;
  static const SetterCase setters[] = {
      {names::kSetVer, [] { return SetVer(kVersion); }},
      {names::kSetUserState, [] { return SetUserState(user_state); }},
      {names::kSetOpenChargeSong, [] { return SetOpenChargeSong(1); }},
      {names::kSetConfig, [] { return SetConfig(kDnsSection, kDnsKey, kAsciiDns); }},
      // The same values as literals: the header's overload, no std::string made.
      {names::kSetConfigLiterals,
       [] { return SetConfig("Netsong", "SearchServerDNS1", "dns1.search.example.net"); }},
      {names::kCSetVer, [] { return vve_set_ver(kVersion.data(), kVersion.size()); }},
      {names::kCSetUserState,
       [] { return vve_set_user_state(user_state.data(), user_state.size()); }},
      {names::kCSetOpenChargeSong, [] { return vve_set_open_charge_song(1); }},
      {names::kCSetConfig,
       [] {
         return vve_set_config(s.data(), s.size(), k.data(), k.size(), kAsciiDns.data(),
                               kAsciiDns.size());
       }},
      {names::kUtf8SetVerAscii, [] { return vve_set_ver_utf8(kVersion.data(), kVersion.size()); }},
      {names::kUtf8SetVerChinese,
       [] { return vve_set_ver_utf8(kChineseUtf8.data(), kChineseUtf8.size()); }},
      {names::kCSetVerChinese, [] { return vve_set_ver(kGb18030Dns.data(), kGb18030Dns.size()); }},
      {names::kUtf8SetUserStateAscii,
       [] { return vve_set_user_state_utf8(user_state.data(), user_state.size()); }},
      {names::kUtf8SetUserStateChinese,
       [] { return vve_set_user_state_utf8(user_state_utf8.data(), user_state_utf8.size()); }},
      {names::kCSetUserStateChinese,
       [] { return vve_set_user_state(user_state_gb18030.data(), user_state_gb18030.size()); }},
      {names::kUtf8SetConfigAscii,
       [] {
         return vve_set_config_utf8(s.data(), s.size(), k.data(), k.size(), kAsciiDns.data(),
                                    kAsciiDns.size());
       }},
      {names::kUtf8SetConfigChinese,
       [] {
         return vve_set_config_utf8(s.data(), s.size(), k.data(), k.size(), kChineseUtf8.data(),
                                    kChineseUtf8.size());
       }},
      {names::kCSetConfigChinese,
       [] {
         return vve_set_config(s.data(), s.size(), k.data(), k.size(), kGb18030Dns.data(),
                               kGb18030Dns.size());
       }},
  };
  // Setters have no check beforehand; MeasureCalls is given 1 as the expected result of each call.
  for (const SetterCase& c : setters) {
    RegisterCallBenchmark(c.name, options, [&c](benchmark::State& state) {
      MeasureCalls(state, 1, c.call);
    });
  }
}

}  // namespace VuVezodEduVer::bench
