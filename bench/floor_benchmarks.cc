#include "benchmark_suites.h"

#include <cstddef>
#include <string>

#include "bench_values.h"
#include "benchmark_names.h"
#include "call_benchmark.h"
#include "floor_command.h"
#include "floor_segment.h"
#include "rmw_guard.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer::bench {

namespace {

constexpr std::size_t kVersionField = offsetof(SharedSegment, version);
constexpr std::size_t kUserStateField = offsetof(SharedSegment, userState);
constexpr std::size_t kDns1Field = offsetof(SharedSegment, searchServerDns1);
constexpr std::size_t kTextWidth = 128;
constexpr FloorLock kTry = FloorLock::kTryFirst;

// A query of the floor: the value it stores first, the command and the
// answer it must give.
struct FloorQueryCase {
  const char* name;
  FloorLock lock;
  std::size_t offset;
  std::size_t width;
  const std::string& value;
  const WideText& command;
  WideText answer;
};

void RunFloorQuery(benchmark::State& state, const FloorQueryCase& c, RmwGuard* guard) {
  FloorSegment floor;
  WideText wide;
  if (!floor.ready() || !floor.WriteText(c.lock, c.offset, c.width, c.value) ||
      FloorQuery(floor, c.lock, c.command, wide) != 1 || wide != c.answer) {
    state.SkipWithError("the floor's objects cannot be had, or its query gives a wrong answer");
    return;
  }
  if (guard == nullptr) {
    MeasureCalls(state, 1u, [&] { return FloorQuery(floor, c.lock, c.command, wide); });
  } else {
    MeasureCalls(state, 1u, [&] {
      return guard->Around(3u, [&] { return FloorQuery(floor, c.lock, c.command, wide); });
    });
  }
}

// A setter's work done by the floor.
struct FloorWrite {
  const char* name;
  bool (*write)(FloorSegment& floor);
};

void RunFloorWrite(benchmark::State& state, const FloorWrite& c, RmwGuard* guard) {
  FloorSegment floor;
  if (!floor.ready()) {
    state.SkipWithError("the floor's objects cannot be had");
    return;
  }
  if (guard == nullptr) {
    MeasureCalls(state, true, [&] { return c.write(floor); });
  } else {
    MeasureCalls(state, true, [&] { return guard->Around(false, [&] { return c.write(floor); }); });
  }
}

}  // namespace

void RegisterFloorBenchmarks(const BenchOptions& options) {
  static const std::string user_state = LongestUserState();
  static const FloorQueryCase queries[] = {
      {names::kFloorGetVer, kTry, kVersionField, kTextWidth, kVersion, kGetVer,
       Widened(kVersion)},
      {names::kFloorAscii, kTry, kDns1Field, kTextWidth, kAsciiDns, kGetConfigDns1,
       Widened(kAsciiDns)},
      {names::kTimedFloorAscii, FloorLock::kTimed, kDns1Field, kTextWidth, kAsciiDns,
       kGetConfigDns1, Widened(kAsciiDns)},
      {names::kIconvFloorGb18030, kTry, kDns1Field, kTextWidth, kGb18030Dns, kGetConfigDns1,
       kGb18030DnsWide},
      {names::kFloorUserState, kTry, kUserStateField, sizeof SharedSegment::userState,
       user_state, kUserStateCommand, Widened(user_state)},
  };
  static RmwGuard guard;
  for (const FloorQueryCase& c : queries) {
    RegisterCallBenchmark(c.name, options,
                          [&c](benchmark::State& state) { RunFloorQuery(state, c, nullptr); });
    // The floors of the library's calls, not the references, get a twin.
    if (names::IsFloor(c.name)) {
      RegisterCallBenchmark(names::RmwGuarded(c.name), options,
                            [&c](benchmark::State& state) { RunFloorQuery(state, c, &guard); });
    }
  }
  // The field's read alone, without the command: what parsing costs the floor.
  RegisterCallBenchmark(names::kFloorReadAscii, options, [](benchmark::State& state) {
    FloorSegment floor;
    WideText wide;
    if (!floor.ready() || !floor.WriteText(kTry, kDns1Field, kTextWidth, kAsciiDns)) {
      state.SkipWithError("the floor's objects cannot be had");
      return;
    }
    MeasureCalls(state, true, [&] { return floor.Read(kTry, kDns1Field, kTextWidth, wide); });
  });

  static const FloorWrite writes[] = {
      {names::kFloorSetVer,
       [](FloorSegment& f) { return f.WriteText(kTry, kVersionField, kTextWidth, kVersion); }},
      {names::kFloorSetVerJournal,
       [](FloorSegment& f) {
         return f.WriteText(kTry, kVersionField, kTextWidth, kVersion, true);
       }},
      {names::kFloorSetUserStateJournal,
       [](FloorSegment& f) {
         // The setter's limit, tested as it does.
         return user_state.size() < sizeof SharedSegment::userState &&
                f.WriteText(kTry, kUserStateField, sizeof SharedSegment::userState, user_state,
                            true);
       }},
      {names::kFloorSetOpenChargeSongJournal,
       [](FloorSegment& f) {
         return f.WriteSwitch(kTry, offsetof(SharedSegment, chargeSongSet), '1', true);
       }},
      {names::kFloorSetConfigJournal,
       [](FloorSegment& f) {
         return FloorSetConfig(f, kTry, kDnsSection, kDnsKey, kAsciiDns, true) == 1;
       }},
  };
  for (const FloorWrite& c : writes) {
    RegisterCallBenchmark(c.name, options,
                          [&c](benchmark::State& state) { RunFloorWrite(state, c, nullptr); });
    RegisterCallBenchmark(names::RmwGuarded(c.name), options,
                          [&c](benchmark::State& state) { RunFloorWrite(state, c, &guard); });
  }
}

}  // namespace VuVezodEduVer::bench
