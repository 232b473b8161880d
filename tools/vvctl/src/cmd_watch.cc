// vvctl watch: samples the segment (copied whole, under the mutex) every
// interval and prints each field that differs from the last sample. Changes
// between two samples are seen only as their net result, so at the end it
// says how many samples it took and in how many more than one field had
// changed.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "command.h"
#include "display.h"
#include "exit_codes.h"
#include "named_objects.h"
#include "removed_objects.h"
#include "segment_layout.h"
#include "segment_reader.h"
#include "stop_signals.h"

namespace vvctl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr OptionSpec kOptions[] = {
    {"interval", 1}, {"count", 1}, {"for", 1}, {"help", 0}};

std::string Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", local.tm_hour,
                local.tm_min, local.tm_sec, static_cast<int>(ms));
  return buffer;
}

// What the samples could show: how many were taken, and in how many more
// than one field had changed since the previous one (the order of those
// changes is unknown, and a field written twice shows only its last value).
struct SampleCount {
  long long samples = 0;
  long long with_several_changes = 0;

  void Report() const {
    PrintErr("watch: " + std::to_string(samples) + " samples, " +
             std::to_string(with_several_changes) +
             " of them with more than one field changed since the sample before; "
             "changes between two samples show only as their net result");
  }
};

// Prints the fields of a sample that differ from `last` and returns how
// many did, stopping after `budget` of them.
long long PrintChanges(const std::vector<FieldValue>& last,
                       const std::vector<FieldValue>& values, long long budget) {
  const std::string time = Now();
  long long changed = 0;
  for (std::size_t i = 0; i < values.size() && changed < budget; ++i) {
    if (last[i].raw == values[i].raw) continue;
    PrintOut(time + "  " + values[i].field->name + ": " + FieldValueText(last[i]) +
             " -> " + FieldValueText(values[i]));
    ++changed;
  }
  return changed;
}

int Watch(const ParsedArgs& args, SampleCount& count) {
  if (!args.operands.empty()) {
    throw UsageError("unexpected argument '" + ArgumentText(args.operands.front()) + "'");
  }
  long interval_ms = 200;
  if (const auto* v = args.Last("interval")) {
    interval_ms = static_cast<long>(ParseInteger((*v)[0], 10, 3600000, "--interval"));
  }
  std::optional<long long> max_changes;
  if (const auto* v = args.Last("count")) {
    max_changes = ParseInteger((*v)[0], 1, 1000000000, "--count");
  }
  std::optional<Clock::time_point> deadline;
  if (const auto* v = args.Last("for")) {
    deadline = Clock::now() +
               std::chrono::milliseconds(ParseInteger((*v)[0], 0, 86400000LL * 365, "--for"));
  }

  BlockStopSignals();
  SegmentReader reader;
  if (!reader.OpenOrExplain()) return kExitNoSegment;

  SegmentBytes bytes{};
  std::optional<std::vector<FieldValue>> last;
  bool busy_reported = false;
  long long changes_left = max_changes.value_or(-1);
  // Looked for before the first line, which tells that sampling begins.
  const std::string removed =
      reader.existed() ? "" : RemovedHoldersLine(HoldersOfRemovedSegment(reader.MappingPath()));
  PrintErr("watching " + reader.MappingPath() + ": one sample every " +
           std::to_string(interval_ms) + " ms, holding it meanwhile; Ctrl-C to stop");
  PrintErr("segment: " + SegmentOrigin(reader.existed()));
  PrintErr(reader.DirectoryLine());
  if (!removed.empty()) PrintErr(removed);
  std::fflush(stderr);
  bool removal_reported = false;
  while (true) {
    if (!removal_reported && !reader.StillLinked()) {
      PrintErr(Now() + "  " + kObjectsRemovedText + "; run vvctl watch again to watch theirs");
      std::fflush(stderr);
      removal_reported = true;
    }
    switch (reader.Read(bytes)) {
      case ReadStatus::kOk: {
        std::vector<FieldValue> values = DecodeFields(bytes);
        ++count.samples;
        if (!last) {
          const std::string time = Now();
          for (const FieldValue& value : values) {
            PrintOut(time + "  " + value.field->name + " = " + FieldValueText(value));
          }
        } else {
          const long long budget =
              max_changes ? changes_left : static_cast<long long>(values.size());
          const long long changed = PrintChanges(*last, values, budget);
          if (changed > 1) ++count.with_several_changes;
          if (max_changes && (changes_left -= changed) == 0) {
            std::fflush(stdout);
            return kExitOk;
          }
        }
        std::fflush(stdout);
        last = std::move(values);
        busy_reported = false;
        break;
      }
      case ReadStatus::kLockBusy:
      case ReadStatus::kLockFailed:
        if (!busy_reported) {
          PrintErr(Now() + "  lock busy: skipping reads until the mutex is free");
          busy_reported = true;
        }
        break;
    }
    long wait_ms = interval_ms;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            *deadline - Clock::now()).count();
      if (left <= 0) return kExitOk;
      if (left < wait_ms) wait_ms = static_cast<long>(left);
    }
    if (WaitForStopSignal(wait_ms) != 0) return kExitOk;
  }
}

int Run(const ParsedArgs& args) {
  SampleCount count;
  const int status = Watch(args, count);
  if (count.samples > 0) count.Report();
  return status;
}

}  // namespace

const Command kWatchCommand = {
    "watch",
    "print the segment's fields as they change, until stopped",
    "vvctl watch [--interval MS] [--count N] [--for MS]",
    R"(Opens the segment as dump does and keeps it open, taking one sample of
it every interval under the named mutex. Prints every field once ("TIME
field = value"), then one line per field that differs from the previous
sample ("TIME  field: old -> new"), until SIGINT (Ctrl-C), SIGTERM or SIGHUP.
While watching, vvctl is a holder: the values stay in the segment even after
the process that published them ends.

It samples, it is not told of writes: a field written twice between two
samples shows only its last value, and fields changed between two samples
show in field order, not in the order they were written. At the end it says
on standard error how many samples it took and in how many of them more than
one field had changed.

Options:
  --interval MS   time between reads, 10 to 3600000 (default 200)
  --count N       stop after N changed fields
  --for MS        stop after MS milliseconds

Exit status:
  0  stopped by a signal, --count or --for
  2  usage error
  3  the segment or the mutex could not be opened)",
    kOptions,
    &Run,
};

}  // namespace vvctl
