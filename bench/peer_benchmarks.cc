#include "benchmark_suites.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <boost/interprocess/sync/named_mutex.hpp>
#include <boost/interprocess/sync/scoped_lock.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "VuVezodEduVer.h"
#include "bench_values.h"
#include "benchmark_names.h"
#include "call_benchmark.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer::bench {

namespace {

namespace bip = boost::interprocess;

constexpr const char* kPeerSegmentName = "vve_bench_peer_segment";
constexpr const char* kPeerMutexName = "vve_bench_peer_mutex";

// The peer's segment and mutex, made afresh and removed when done. The
// segment has the library's layout, so both copy the same field.
class BoostPeer {
 public:
  BoostPeer() {
    Remove();
    memory_ = bip::shared_memory_object(bip::create_only, kPeerSegmentName,
                                        bip::read_write);
    memory_.truncate(VVE_RECORD_SIZE);
    region_ = bip::mapped_region(memory_, bip::read_write);
    mutex_ = std::make_unique<bip::named_mutex>(bip::create_only, kPeerMutexName);
  }
  ~BoostPeer() {
    mutex_.reset();
    Remove();
  }
  BoostPeer(const BoostPeer&) = delete;
  BoostPeer& operator=(const BoostPeer&) = delete;

  // Stores `value` in the DNS field under the lock, as SetConfig does.
  bool Publish(const std::string& value) {
    bip::scoped_lock<bip::named_mutex> lock(*mutex_, Deadline());
    if (!lock) return false;
    char* field = Segment().searchServerDns1;
    std::memset(field, 0, sizeof Segment().searchServerDns1);
    std::strncpy(field, value.c_str(), sizeof Segment().searchServerDns1 - 1);
    return true;
  }

  // Copies the DNS field under the lock into a buffer on the stack, as the
  // library does, and widens it to UTF-16 after the lock.
  bool Read(WideText& out) {
    char narrow[sizeof(SharedSegment::searchServerDns1)];
    std::size_t size = 0;
    {
      bip::scoped_lock<bip::named_mutex> lock(*mutex_, Deadline());
      if (!lock) return false;
      const char* field = Segment().searchServerDns1;
      size = strnlen(field, sizeof narrow - 1);
      std::memcpy(narrow, field, size);
    }
    if (out.size() < size) out.resize(size);
    std::copy(narrow, narrow + size, out.data());
    out.resize(size);
    return true;
  }

 private:
  // The library's bound on every wait.
  static boost::posix_time::ptime Deadline() {
    return boost::posix_time::microsec_clock::universal_time() +
           boost::posix_time::milliseconds(kLockWaitMs);
  }

  static void Remove() {
    bip::shared_memory_object::remove(kPeerSegmentName);
    bip::named_mutex::remove(kPeerMutexName);
  }

  SharedSegment& Segment() { return *static_cast<SharedSegment*>(region_.get_address()); }

  bip::shared_memory_object memory_;
  bip::mapped_region region_;
  std::unique_ptr<bip::named_mutex> mutex_;
};

// Runs `body` on a fresh peer; Boost's errors fail the benchmark.
template <typename Body>
void WithPeer(benchmark::State& state, Body body) {
  try {
    BoostPeer peer;
    body(peer);
  } catch (const bip::interprocess_exception& e) {
    state.SkipWithError(e.what());
  }
}

}  // namespace

void RegisterPeerBenchmarks(const BenchOptions& options) {
  RegisterCallBenchmark(names::kPeerPublish, options, [](benchmark::State& state) {
    WithPeer(state, [&](BoostPeer& peer) {
      MeasureCalls(state, true, [&] { return peer.Publish(kAsciiDns); });
    });
  });
  RegisterCallBenchmark(names::kPeerRead, options, [](benchmark::State& state) {
    WithPeer(state, [&](BoostPeer& peer) {
      WideText answer;
      if (!peer.Publish(kAsciiDns) || !peer.Read(answer) ||
          answer != Widened(kAsciiDns)) {
        state.SkipWithError("the peer's read gives a wrong answer");
        return;
      }
      MeasureCalls(state, true, [&] { return peer.Read(answer); });
    });
  });
}

}  // namespace VuVezodEduVer::bench
