#include "benchmark_suites.h"

#include <cstddef>
#include <string>

#include "VuVezodEduVer.h"
#include "bench_values.h"
#include "benchmark_names.h"
#include "call_benchmark.h"
#include "direct_segment.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer::bench {

namespace {

struct FloorCase {
  const char* name;
  int (*publish)();
  std::size_t offset;
  std::size_t width;
  WideText answer;
};

void RunFloor(benchmark::State& state, const FloorCase& c) {
  if (c.publish() != 1) {
    state.SkipWithError("publishing the value failed");
    return;
  }
  DirectSegment segment;
  if (!segment.ready()) {
    state.SkipWithError("cannot open the named objects");
    return;
  }
  std::string narrow;
  WideText wide;
  if (!segment.Read(c.offset, c.width, narrow, wide) || wide != c.answer) {
    state.SkipWithError("the direct read gives a wrong answer");
    return;
  }
  MeasureCalls(state, true, [&] { return segment.Read(c.offset, c.width, narrow, wide); });
}

// A setter's store of the same field, done directly.
struct FloorWriteCase {
  const char* name;
  bool (*write)(DirectSegment& segment);
};

}  // namespace

void RegisterFloorWriteBenchmarks(const BenchOptions& options) {
  static const std::string user_state = LongestUserState();
  static const FloorWriteCase cases[] = {
      {names::kFloorSetVer,
       [](DirectSegment& s) {
         return s.WriteText(offsetof(SharedSegment, version), sizeof SharedSegment::version,
                            kVersion);
       }},
      {names::kFloorSetUserState,
       [](DirectSegment& s) {
         return s.WriteText(offsetof(SharedSegment, userState),
                            sizeof SharedSegment::userState, user_state);
       }},
      {names::kFloorSetOpenChargeSong,
       [](DirectSegment& s) { return s.WriteSwitch(offsetof(SharedSegment, chargeSongSet), '1'); }},
      {names::kFloorSetConfig,
       [](DirectSegment& s) {
         return s.WriteText(offsetof(SharedSegment, searchServerDns1),
                            sizeof SharedSegment::searchServerDns1, kAsciiDns);
       }},
  };
  for (const FloorWriteCase& c : cases) {
    RegisterCallBenchmark(c.name, options, [&c](benchmark::State& state) {
      DirectSegment segment;
      if (!segment.ready()) {
        state.SkipWithError("cannot open the named objects");
        return;
      }
      MeasureCalls(state, true, [&] { return c.write(segment); });
    });
  }
}

void RegisterFloorBenchmarks(const BenchOptions& options) {
  static const std::string user_state = LongestUserState();
  static const FloorCase cases[] = {
      {names::kFloorGetVer, [] { return SetVer(kVersion); },
       offsetof(SharedSegment, version), sizeof SharedSegment::version,
       Widened(kVersion)},
      {names::kFloorAscii, [] { return SetConfig(kDnsSection, kDnsKey, kAsciiDns); },
       offsetof(SharedSegment, searchServerDns1),
       sizeof SharedSegment::searchServerDns1, Widened(kAsciiDns)},
      {names::kFloorGb18030,
       [] { return SetConfig(kDnsSection, kDnsKey, kGb18030Dns); },
       offsetof(SharedSegment, searchServerDns1),
       sizeof SharedSegment::searchServerDns1, kGb18030DnsWide},
      {names::kFloorUserState, [] { return SetUserState(user_state); },
       offsetof(SharedSegment, userState), sizeof SharedSegment::userState,
       Widened(user_state)},
  };
  for (const FloorCase& c : cases) {
    RegisterCallBenchmark(c.name, options,
                          [&c](benchmark::State& state) { RunFloor(state, c); });
  }
}

}  // namespace VuVezodEduVer::bench
