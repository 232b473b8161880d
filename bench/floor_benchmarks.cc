#include "benchmark_suites.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "VuVezodEduVer.h"
#include "bench_values.h"
#include "benchmark_names.h"
#include "call_benchmark.h"
#include "platform/platform.h"
#include "segment/segment_objects.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer::bench {

namespace {

using platform::Platform;
using platform::WaitOutcome;

// The library's named mapping and mutex, opened the way the library opens
// them, beside the library's own hold on them.
class DirectSegment {
 public:
  DirectSegment() : ready_(objects_.Open().opened) {}

  bool ready() const { return ready_; }

  // Under the lock: copies the field at `offset` and decodes it into `wide`.
  // False when the lock was not had within the library's wait.
  bool Read(std::size_t offset, std::size_t width, std::string& narrow,
            WideText& wide) {
    Platform& platform = objects_.platform();
    const WaitOutcome outcome = platform.Wait(objects_.mutex(), kLockWaitMs);
    if (outcome != WaitOutcome::kAcquired && outcome != WaitOutcome::kAbandoned) {
      return false;
    }
    const char* field = FieldBytes(*objects_.segment(), static_cast<std::uint32_t>(offset));
    narrow.assign(field, strnlen(field, width));
    Decode(narrow, wide);
    platform.Release(objects_.mutex());
    return true;
  }

 private:
  // ASCII is widened as it is; anything else goes to the platform's decoder
  // in one call.
  void Decode(const std::string& narrow, WideText& wide) {
    const bool ascii = std::all_of(narrow.begin(), narrow.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x80;
    });
    if (ascii) {
      // In place: assign() from char iterators would build a temporary.
      wide.resize(narrow.size());
      std::copy(narrow.begin(), narrow.end(), wide.begin());
      return;
    }
    objects_.platform().Decode(kCodePageGb18030, narrow, wide);
  }

  SegmentObjects objects_;
  bool ready_;
};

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

}  // namespace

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
