// vvctl watch: follows the segment's changes through the library's wait
// (vve_wait_for_change), reads it (copied whole, under the mutex) after
// each, and prints each field that differs from the last read. At the end
// it says how many reads it made and after how many of them more than one
// announced change had come, which show only as their net result.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "VuVezodEduVer_c.h"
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

// What the reads could show: how many were made after the first, and
// after how many of them the generation had advanced by more than one, so
// that several writes show as their net result (a field written twice only
// with its last value). Every write of the library, in any process, is
// announced; a write by offset of another program is announced by the
// wait's own comparison of the record, several together as one.
struct ReadCount {
  long long reads = 0;
  long long after_several_writes = 0;

  void Report() const {
    PrintErr("watch: " + std::to_string(reads) + (reads == 1 ? " read" : " reads") +
             " after changes, " +
             std::to_string(after_several_writes) +
             (after_several_writes == 0
                  ? " after more than one write: every announced write was read on its own"
                  : " after more than one write, which show only as their net result"));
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

// How often the wait stops to look for SIGINT, SIGTERM and SIGHUP.
constexpr long kSignalCheckMs = 100;

int Watch(const ParsedArgs& args, ReadCount& count) {
  if (!args.operands.empty()) {
    throw UsageError("unexpected argument '" + ArgumentText(args.operands.front()) + "'");
  }
  long interval_ms = 0;
  if (const auto* v = args.Last("interval")) {
    interval_ms = static_cast<long>(ParseInteger((*v)[0], 0, 3600000, "--interval"));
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
  // Looked for before the first line, which tells that watching begins.
  const std::string removed =
      reader.existed() ? "" : RemovedHoldersLine(HoldersOfRemovedSegment(reader.MappingPath()));
  bool removal_reported = false;
  long long changes_left = max_changes.value_or(-1);
  // The generation before the last read: a wait from it ends at once when
  // a write came during the read.
  std::uint64_t read_generation = vve_generation();
  std::uint64_t waited = read_generation;
  auto last_read = Clock::now() - std::chrono::milliseconds(interval_ms);
  bool due = true;  // a change was announced and is not yet read
  while (true) {
    if (due && Clock::now() - last_read >= std::chrono::milliseconds(interval_ms)) {
      const std::uint64_t generation = vve_generation();
      switch (reader.Read(bytes)) {
        case ReadStatus::kOk: {
          std::vector<FieldValue> values = DecodeFields(bytes);
          if (!last) {
            const std::string time = Now();
            for (const FieldValue& value : values) {
              PrintOut(time + "  " + value.field->name + " = " + FieldValueText(value));
            }
            std::fflush(stdout);
            PrintErr("watching " + reader.MappingPath() +
                     ": reading it after each change, holding it meanwhile; Ctrl-C to stop");
            PrintErr("segment: " + SegmentOrigin(reader.existed()));
            PrintErr(reader.DirectoryLine());
            if (!removed.empty()) PrintErr(removed);
            std::fflush(stderr);
          } else {
            ++count.reads;
            if (generation - read_generation > 1) ++count.after_several_writes;
            const long long budget =
                max_changes ? changes_left : static_cast<long long>(values.size());
            const long long changed = PrintChanges(*last, values, budget);
            if (max_changes && (changes_left -= changed) == 0) {
              std::fflush(stdout);
              return kExitOk;
            }
          }
          std::fflush(stdout);
          last = std::move(values);
          read_generation = waited = generation;
          last_read = Clock::now();
          due = false;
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
    }
    if (!removal_reported && !reader.StillLinked()) {
      PrintErr(Now() + "  " + kObjectsRemovedText + "; run vvctl watch again to watch theirs");
      std::fflush(stderr);
      removal_reported = true;
    }
    long wait_ms = kSignalCheckMs;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            *deadline - Clock::now()).count();
      if (left <= 0) return kExitOk;
      if (left < wait_ms) wait_ms = static_cast<long>(left);
    }
    if (due) {
      // Waiting out --interval, or a busy lock.
      const auto until_due = std::chrono::duration_cast<std::chrono::milliseconds>(
          last_read + std::chrono::milliseconds(interval_ms) - Clock::now()).count();
      if (WaitForStopSignal(std::clamp<long>(static_cast<long>(until_due), 1, wait_ms)) != 0) {
        return kExitOk;
      }
      continue;
    }
    const int result = vve_wait_for_change(&waited, static_cast<std::uint32_t>(wait_ms));
    if (result < 0) return kExitNoSegment;
    due = result == 1;
    if (WaitForStopSignal(0) != 0) return kExitOk;
  }
}

int Run(const ParsedArgs& args) {
  ReadCount count;
  const int status = Watch(args, count);
  count.Report();
  return status;
}

}  // namespace

const Command kWatchCommand = {
    "watch",
    "print the segment's fields as they change, until stopped",
    "vvctl watch [--interval MS] [--count N] [--for MS]",
    R"(Opens the segment through the library and keeps it open. Prints every
field once ("TIME  field = value"), then waits for changes
(vve_wait_for_change) and, after each, reads the segment under the named
mutex and prints one line per field that differs from the previous read
("TIME  field: old -> new"), until SIGINT (Ctrl-C), SIGTERM or SIGHUP. While
watching, vvctl is a holder: the values stay in the segment even after the
process that published them ends.

Every write of the library, in any process, is announced at once; a write
that another program makes by offset under the mutex is noticed within
250 ms. Writes that come faster than vvctl reads show only as their net
result (a field written twice with its last value, fields in field order):
at the end it says on standard error how many reads it made and after how
many of them more than one write had come.

Options:
  --interval MS   at least MS between two reads, 0 to 3600000 (default 0:
                  read at every change); a burst within it shows as its
                  net result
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
