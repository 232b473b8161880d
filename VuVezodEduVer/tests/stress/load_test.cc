// Many processes of vve_stress_worker call every setter and every command
// at once for a while. No read may be torn, no call may fail or time out
// while nothing holds the lock for long, no worker may crash, and the last
// completed write of each field must win.
//
// The short run of ctest takes about 6 s with 8 processes; a long run:
//   VVE_STRESS_SECONDS=120 VVE_STRESS_PROCESSES=16 vve_stress_tests --gtest_filter='Load*'
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "VuVezodEduVer.h"
#include "fields.h"
#include "sealed_value.h"
#include "support/child_process.h"
#include "support/hex.h"

namespace VuVezodEduVer::testing {
namespace {

const char* const kCounts[] = {"calls", "torn", "failed", "timeouts", "unexpected"};

double Setting(const char* name, double fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && std::atof(value) > 0 ? std::atof(value) : fallback;
}

// When a call began and ended, on the monotonic clock all processes share.
struct LastWrite {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string value;
};

struct WorkerReport {
  int status = -1;
  std::map<std::string, std::uint64_t> counts;
  std::map<std::string, LastWrite> last;  // by field tag
};

WorkerReport Collect(ChildProcess& worker) {
  WorkerReport report;
  for (std::string line = worker.ReadLine(); !line.empty(); line = worker.ReadLine()) {
    std::istringstream in(line);
    std::string word, tag, hex;
    in >> word;
    if (word == "last") {
      LastWrite last;
      in >> tag >> last.start >> last.end >> hex;
      last.value = FromHex(hex);
      report.last[tag] = last;
    } else {
      in >> report.counts[word];
    }
  }
  report.status = worker.Wait();
  return report;
}

// Every write is one critical section under the named mutex, so a write
// that began after another ended came after it. The final value must be
// some worker's last completed write that no other worker's last write is
// known to have followed. Returns what is wrong, or "".
std::string LastWriteViolation(const Field& field, const std::string& final_value,
                               const std::vector<WorkerReport>& reports) {
  std::vector<const LastWrite*> writes;
  for (const WorkerReport& report : reports) {
    const auto it = report.last.find(field.tag);
    if (it != report.last.end()) writes.push_back(&it->second);
  }
  if (writes.empty()) return final_value.empty() ? "" : "a value nobody wrote";
  std::string why = "no worker's last write";
  for (const LastWrite* candidate : writes) {
    if (candidate->value != final_value) continue;
    why = "a last write that another worker's last write followed";
    bool followed = false;
    for (const LastWrite* other : writes) followed |= other->start > candidate->end;
    if (!followed) return "";
  }
  return why;
}

void PrintRow(const std::string& who, const std::map<std::string, std::uint64_t>& counts,
              const std::string& exit) {
  std::cout << std::setw(8) << who;
  for (const char* name : kCounts) {
    const auto it = counts.find(name);
    std::cout << std::setw(12) << (it == counts.end() ? 0 : it->second);
  }
  std::cout << std::setw(8) << exit << "\n";
}

// Who wrote a final value, as far as the value tells.
std::string Writer(const std::string& value) {
  const std::optional<WriteStamp> stamp = Unseal(value);
  if (!stamp) return "\"" + value + "\"";
  return "worker " + std::to_string(stamp->worker) + ", write " +
         std::to_string(stamp->sequence) + ", " + std::to_string(value.size()) + " bytes";
}

TEST(LoadTest, ProcessesCallingEverythingAtOnceReadWholeValuesAndTheLastWriteWins) {
  signal(SIGPIPE, SIG_IGN);  // a worker that died fails the test, not ends it
  const double seconds = Setting("VVE_STRESS_SECONDS", 6);
  const int processes = static_cast<int>(Setting("VVE_STRESS_PROCESSES", 8));
  // This process holds the segment, so the final values outlive the workers.
  ASSERT_EQ(InitShareMem(), 1);

  std::vector<std::unique_ptr<ChildProcess>> workers;
  for (int id = 0; id < processes; ++id) {
    workers.push_back(ChildProcess::Start(HelperProgram("vve_stress_worker"),
                                          {std::to_string(id), std::to_string(seconds)}));
    ASSERT_NE(workers.back(), nullptr);
  }
  std::vector<WorkerReport> reports;
  for (const std::unique_ptr<ChildProcess>& worker : workers) reports.push_back(Collect(*worker));

  std::cout << processes << " processes for " << seconds << " s\n" << std::setw(8) << "worker";
  for (const char* name : kCounts) std::cout << std::setw(12) << name;
  std::cout << std::setw(8) << "exit" << "\n";
  std::map<std::string, std::uint64_t> totals;
  int crashes = 0;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    PrintRow(std::to_string(i), reports[i].counts, std::to_string(reports[i].status));
    for (const auto& [name, n] : reports[i].counts) totals[name] += n;
    if (reports[i].status != 0 || reports[i].counts.count("calls") == 0) ++crashes;
    EXPECT_EQ(reports[i].status, 0) << "worker " << i;
  }
  PrintRow("total", totals, "");
  std::cout << "crashes " << crashes << "\n";
  EXPECT_EQ(crashes, 0);
  EXPECT_GT(totals["calls"], 0u);
  for (const char* name : {"torn", "failed", "timeouts", "unexpected"}) {
    EXPECT_EQ(totals[name], 0u) << name;
  }

  for (const Field& field : kFields) {
    const Reading reading = Read(field, 0);
    ASSERT_EQ(reading.code, 1u) << field.tag;
    EXPECT_TRUE(WellFormed(field, reading.text)) << field.tag << ": " << reading.text;
    const std::string violation = LastWriteViolation(field, reading.text, reports);
    EXPECT_EQ(violation, "") << field.tag << " ends as " << reading.text;
    std::cout << "final " << field.tag << ": " << Writer(reading.text) << ", "
              << (violation.empty() ? "the last write" : violation) << "\n";
  }
  ExitShareMem();
}

}  // namespace
}  // namespace VuVezodEduVer::testing
