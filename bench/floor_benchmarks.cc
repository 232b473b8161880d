#include "benchmark_suites.h"

#include <cstddef>
#include <string>

#include "bench_values.h"
#include "benchmark_names.h"
#include "call_benchmark.h"
#include "floor_segment.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer::bench {

namespace {

constexpr std::size_t kVersionField = offsetof(SharedSegment, version);
constexpr std::size_t kUserStateField = offsetof(SharedSegment, userState);
constexpr std::size_t kDns1Field = offsetof(SharedSegment, searchServerDns1);
constexpr std::size_t kTextWidth = 128;

// A read of the floor: the value it stores first, the field and the answer.
struct FloorRead {
  const char* name;
  FloorLock lock;
  std::size_t offset;
  std::size_t width;
  const std::string& value;
  WideText answer;
};

void RunFloorRead(benchmark::State& state, const FloorRead& c) {
  FloorSegment floor;
  WideText wide;
  if (!floor.ready() || !floor.WriteText(c.lock, c.offset, c.width, c.value) ||
      !floor.Read(c.lock, c.offset, c.width, wide) || wide != c.answer) {
    state.SkipWithError("the floor's objects cannot be had, or its read gives a wrong answer");
    return;
  }
  MeasureCalls(state, true, [&] { return floor.Read(c.lock, c.offset, c.width, wide); });
}

// A setter's store of the same field, done by the floor.
struct FloorWrite {
  const char* name;
  bool (*write)(FloorSegment& floor);
};

}  // namespace

void RegisterFloorBenchmarks(const BenchOptions& options) {
  static const std::string user_state = LongestUserState();
  static const FloorRead reads[] = {
      {names::kFloorGetVer, FloorLock::kTryFirst, kVersionField, kTextWidth, kVersion,
       Widened(kVersion)},
      {names::kFloorAscii, FloorLock::kTryFirst, kDns1Field, kTextWidth, kAsciiDns,
       Widened(kAsciiDns)},
      {names::kTimedFloorAscii, FloorLock::kTimed, kDns1Field, kTextWidth, kAsciiDns,
       Widened(kAsciiDns)},
      {names::kFloorGb18030, FloorLock::kTryFirst, kDns1Field, kTextWidth, kGb18030Dns,
       kGb18030DnsWide},
      {names::kFloorUserState, FloorLock::kTryFirst, kUserStateField,
       sizeof SharedSegment::userState, user_state, Widened(user_state)},
  };
  for (const FloorRead& c : reads) {
    RegisterCallBenchmark(c.name, options,
                          [&c](benchmark::State& state) { RunFloorRead(state, c); });
  }

  static const FloorWrite writes[] = {
      {names::kFloorSetVer,
       [](FloorSegment& f) {
         return f.WriteText(FloorLock::kTryFirst, kVersionField, kTextWidth, kVersion);
       }},
      {names::kFloorSetVerJournal,
       [](FloorSegment& f) {
         return f.WriteText(FloorLock::kTryFirst, kVersionField, kTextWidth, kVersion, true);
       }},
      {names::kFloorSetUserState,
       [](FloorSegment& f) {
         return f.WriteText(FloorLock::kTryFirst, kUserStateField,
                            sizeof SharedSegment::userState, user_state);
       }},
      {names::kFloorSetOpenChargeSong,
       [](FloorSegment& f) {
         return f.WriteSwitch(FloorLock::kTryFirst, offsetof(SharedSegment, chargeSongSet), '1');
       }},
      {names::kFloorSetConfig,
       [](FloorSegment& f) {
         return f.WriteText(FloorLock::kTryFirst, kDns1Field, kTextWidth, kAsciiDns);
       }},
  };
  for (const FloorWrite& c : writes) {
    RegisterCallBenchmark(c.name, options, [&c](benchmark::State& state) {
      FloorSegment floor;
      if (!floor.ready()) {
        state.SkipWithError("the floor's objects cannot be had");
        return;
      }
      MeasureCalls(state, true, [&] { return c.write(floor); });
    });
  }
}

}  // namespace VuVezodEduVer::bench
