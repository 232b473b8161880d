// One process of the stress test. For the given time it calls, in random
// order, every setter and every command through the shipped library, writing
// sealed values and checking every value it reads. Then it reports on
// standard output, one line each:
//   calls N        library calls made
//   torn N         reads of a value that is not well formed
//   failed N       calls that failed sooner than the lock's 500 ms wait
//   timeouts N     calls that failed after waiting that long
//   unexpected N   other results than the library promises
//   last TAG START END VALUE
//                  the last completed write of each field it wrote: when
//                  the call began and ended (CLOCK_MONOTONIC, ns, shared by
//                  all processes) and the value as hex; a text's value
//                  carries the worker and the write's sequence number
// With "writes", it calls only the setters, as busy as it can: with values
// made beforehand, half of them as long as the field takes, so that much of
// its time is spent copying under the lock; it says "ready" once it has them
// and starts.
// usage: vve_stress_worker WORKER_ID SECONDS [writes]
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "VuVezodEduVer.h"
#include "fields.h"
#include "sealed_value.h"
#include "support/hex.h"

namespace vv = VuVezodEduVer;
using vv::testing::Field;
using vv::testing::FieldKind;
using vv::testing::kFields;

namespace {

constexpr std::size_t kFieldCount = std::size(kFields);
constexpr std::int64_t kLockWaitNs = 450'000'000;  // the 500 ms wait, less slack

std::int64_t Now() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

struct LastWrite {
  bool done = false;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string value;
};

// Commands that answer nothing, and names that are not commands.
struct FixedAnswer {
  const char16_t* command;
  std::uint32_t code;
};
constexpr FixedAnswer kFixedAnswers[] = {
    {u"SetCache", 2},    {u"GetCache", 2},     {u"ReadFile", 2},
    {u"Resize?w=1", 4},  {u"showwindowex", 4}, {u"domComplete", 4},
    {u"LogRealTime", 4}, {u"NoSuchCommand", 3},
};

class Worker {
 public:
  Worker(int id, bool writes_only)
      : id_(id),
        writes_only_(writes_only),
        random_(static_cast<std::uint64_t>(id) * 7919 + Now()) {
    if (!writes_only_) return;
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      for (std::uint64_t sequence = 1; sequence <= kMadeBeforehand; ++sequence) {
        made_[f].push_back(NewValue(kFields[f], sequence, sequence % 2 == 0));
      }
    }
  }

  void Run(std::int64_t deadline) {
    if (writes_only_) return WriteBusily(deadline);
    while (Now() < deadline) {
      const std::size_t choice = random_() % (2 * kFieldCount + 2);
      if (choice < kFieldCount) {
        WriteField(choice);
      } else if (choice < 2 * kFieldCount) {
        ReadField(choice - kFieldCount);
      } else if (choice == 2 * kFieldCount) {
        AskFixedAnswer();
      } else {
        CallRefusedSetter();
      }
    }
  }

  void Report() const {
    std::cout << "calls " << calls_ << "\ntorn " << torn_ << "\nfailed " << failed_
              << "\ntimeouts " << timeouts_ << "\nunexpected " << unexpected_ << "\n";
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      const LastWrite& last = last_[f];
      if (!last.done) continue;
      std::cout << "last " << kFields[f].tag << " " << last.start
                << " " << last.end << " " << vv::testing::HexBytes(last.value) << "\n";
    }
    std::cout.flush();
  }

 private:
  // A value for the field: a sealed text of random length, or of the
  // field's whole capacity when `longest`.
  std::string NewValue(const Field& field, std::uint64_t sequence, bool longest = false) {
    switch (field.kind) {
      case FieldKind::kSwitch:
        return sequence % 2 != 0 ? "1" : "0";
      case FieldKind::kLetter:
        return std::string(1, static_cast<char>('A' + random_() % 26));
      case FieldKind::kText:
        break;
    }
    const std::size_t length = longest ? field.capacity : random_() % (field.capacity + 1);
    return vv::testing::SealedValue({id_, sequence, field.tag}, length);
  }

  // Every setter in turn with the values made beforehand, nothing else
  // between two calls.
  void WriteBusily(std::int64_t deadline) {
    for (std::uint64_t n = 0; Now() < deadline; ++n) {
      const std::size_t f = n % kFieldCount;
      calls_ += vv::testing::Write(kFields[f], made_[f][n / kFieldCount % kMadeBeforehand], 0);
    }
  }

  // A call that should have succeeded returned failure after `waited` ns.
  void CountFailure(std::int64_t waited) { ++(waited >= kLockWaitNs ? timeouts_ : failed_); }

  void WriteField(std::size_t f) {
    const Field& field = kFields[f];
    const std::uint64_t sequence = ++sequence_;
    const std::string value = NewValue(field, sequence);
    const std::int64_t start = Now();
    const int result = vv::testing::Write(field, value, static_cast<std::uint32_t>(random_()));
    const std::int64_t end = Now();
    ++calls_;
    if (result == 1) {
      last_[f] = {true, start, end, value};
    } else {
      CountFailure(end - start);
    }
  }

  void ReadField(std::size_t f) {
    const Field& field = kFields[f];
    const std::int64_t start = Now();
    const vv::testing::Reading reading =
        vv::testing::Read(field, static_cast<std::uint32_t>(random_()));
    const std::int64_t end = Now();
    ++calls_;
    if (reading.code != 1) {
      CountFailure(end - start);
    } else if (!reading.ascii || !vv::testing::WellFormed(field, reading.text)) {
      if (++torn_ <= 5) {
        std::cerr << "worker " << id_ << " read a torn " << field.tag << ": "
                  << reading.text << "\n";
      }
    }
  }

  void AskFixedAnswer() {
    const FixedAnswer& ask = kFixedAnswers[random_() % std::size(kFixedAnswers)];
    const vv::WideText untouched = u"untouched";
    vv::WideText answer = untouched;
    const std::int64_t start = Now();
    const std::uint32_t code = vv::GetDataByCmd(ask.command, answer);
    const std::int64_t end = Now();
    ++calls_;
    const vv::WideText expected = ask.code == 3 ? untouched : vv::WideText();
    if (code == 3 && ask.code != 3) {
      CountFailure(end - start);
    } else if (code != ask.code || answer != expected) {
      ++unexpected_;
    }
  }

  // Setters that refuse their input, or accept it and store nothing, under
  // the same load. A refusal may wait for the lock first.
  void CallRefusedSetter() {
    const std::int64_t start = Now();
    switch (random_() % 3) {
      case 0:
        if (vv::SetUserState(std::string(1024, 'x')) != 0) ++unexpected_;
        break;
      case 1:
        if (vv::SetConfig("Netsong", "SearchServerDNS1", std::string(128, 'x')) != 0) {
          ++unexpected_;
        }
        break;
      default:
        if (vv::SetConfig("Netsong", "NoSuchKey", "ignored") != 1) CountFailure(Now() - start);
        break;
    }
    ++calls_;
  }

  const int id_;
  static constexpr std::uint64_t kMadeBeforehand = 16;

  const bool writes_only_;
  std::mt19937_64 random_;
  std::vector<std::string> made_[kFieldCount];  // with "writes"
  std::uint64_t sequence_ = 0;
  std::uint64_t calls_ = 0, torn_ = 0, failed_ = 0, timeouts_ = 0, unexpected_ = 0;
  LastWrite last_[kFieldCount];
};

}  // namespace

int main(int argc, char** argv) {
  const bool writes_only = argc == 4 && std::string(argv[3]) == "writes";
  if (argc != 3 && !writes_only) {
    std::cerr << "usage: vve_stress_worker WORKER_ID SECONDS [writes]\n";
    return 2;
  }
  const int id = std::atoi(argv[1]);
  const std::int64_t deadline = Now() + static_cast<std::int64_t>(std::atof(argv[2]) * 1e9);
  if (vv::InitShareMem() != 1) {
    std::cerr << "worker " << id << ": InitShareMem failed\n";
    return 3;
  }
  Worker worker(id, writes_only);
  if (writes_only) std::cout << "ready" << std::endl;
  worker.Run(deadline);
  vv::ExitShareMem();
  worker.Report();
  return 0;
}
