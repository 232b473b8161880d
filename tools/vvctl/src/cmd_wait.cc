// vvctl wait: initialises the library and waits, through
// vve_wait_for_change, until one of the fields (any, or those named)
// differs from what it held when the wait began.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VuVezodEduVer_c.h"
#include "command.h"
#include "display.h"
#include "exit_codes.h"
#include "segment_layout.h"
#include "segment_reader.h"
#include "value_fields.h"

namespace vvctl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr OptionSpec kOptions[] = {{"timeout", 1}, {"print", 0}, {"help", 0}};

// The longest single wait of the library call: a wait without --timeout is
// made of these.
constexpr std::uint32_t kStepMs = 60000;

// The indexes into SegmentFields() of the value fields named (the names of
// vvctl get), or of every field, flag and reserved words included, when
// none is named: a writer by offset may change any of them.
std::vector<std::size_t> Watched(const std::vector<std::string>& names) {
  const auto fields = SegmentFields();
  std::vector<std::size_t> watched;
  if (names.empty()) {
    for (std::size_t i = 0; i < fields.size(); ++i) watched.push_back(i);
    return watched;
  }
  for (const std::string& name : names) {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const Field& field) { return name == field.name; });
    if (FindValueField(name) == nullptr || found == fields.end()) {
      throw UsageError("no value field '" + ArgumentText(name) + "'");
    }
    watched.push_back(static_cast<std::size_t>(found - fields.begin()));
  }
  return watched;
}

// The watched fields of a read, or nothing while the lock stays busy.
std::optional<std::vector<FieldValue>> ReadWatched(SegmentReader& reader,
                                                   const std::vector<std::size_t>& watched) {
  SegmentBytes bytes{};
  if (reader.Read(bytes) != ReadStatus::kOk) return std::nullopt;
  const std::vector<FieldValue> all = DecodeFields(bytes);
  std::vector<FieldValue> values;
  for (const std::size_t i : watched) values.push_back(all[i]);
  return values;
}

int Run(const ParsedArgs& args) {
  const std::vector<std::size_t> watched = Watched(args.operands);
  std::optional<Clock::time_point> deadline;
  if (const auto* v = args.Last("timeout")) {
    deadline = Clock::now() +
               std::chrono::milliseconds(ParseInteger((*v)[0], 0, 0xFFFFFFFFLL, "--timeout"));
  }
  const bool print = args.Has("print");

  SegmentReader reader;  // holds the library initialised
  if (!reader.OpenOrExplain()) return kExitNoSegment;

  // The generation is taken before the values, so that a write between the
  // two is seen by the first wait.
  std::uint64_t generation = vve_generation();
  std::optional<std::vector<FieldValue>> before;
  while (!(before = ReadWatched(reader, watched))) {
    if (deadline && Clock::now() >= *deadline) return kExitNotDone;
  }
  while (true) {
    std::uint32_t step = kStepMs;
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      step = static_cast<std::uint32_t>(std::clamp<long long>(left, 0, kStepMs));
    }
    const int result = vve_wait_for_change(&generation, step);
    if (result < 0) return kExitNoSegment;
    if (result == 1) {
      const std::optional<std::vector<FieldValue>> now = ReadWatched(reader, watched);
      if (now) {
        bool changed = false;
        for (std::size_t i = 0; i < now->size(); ++i) {
          if ((*now)[i].raw == (*before)[i].raw) continue;
          changed = true;
          if (print) {
            PrintOut((*now)[i].field->name + std::string(": ") + FieldValueText((*before)[i]) +
                     " -> " + FieldValueText((*now)[i]));
          }
        }
        if (changed) return kExitOk;
      }
    }
    if (deadline && Clock::now() >= *deadline) return kExitNotDone;
  }
}

}  // namespace

const Command kWaitCommand = {
    "wait",
    "wait until a field of the segment changes",
    "vvctl wait [--timeout MS] [--print] [FIELD...]",
    R"(Initialises the library and waits until one of the named fields (the names
of vvctl get: version, userState, chargeSong, webProxyIp, searchServerDns1,
searchServerDns2, searchServerDns3, openImage), or any byte of the record
when none is named, holds another value than when the wait began. It is told of every write of the library, in any process,
at once; a write that another program makes by offset under the mutex is
seen within 250 ms. A write that stores the value a field already had is
no change. Prints nothing unless --print is given.

Options:
  --timeout MS   give up after MS milliseconds (default: wait until a change)
  --print        print each changed field ("field: old -> new")

Exit status:
  0  a field changed
  1  the time ran out
  2  usage error
  3  the segment could not be opened)",
    kOptions,
    &Run,
};

}  // namespace vvctl
