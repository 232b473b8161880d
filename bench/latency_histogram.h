// Call latencies in nanoseconds, kept as counts in buckets about 1.6% wide
// (exact below 128 ns), so that a worker can report millions of calls in one
// line and the parent can merge the workers' percentiles.
#ifndef VUVEZODEDUVER_BENCH_LATENCY_HISTOGRAM_H_
#define VUVEZODEDUVER_BENCH_LATENCY_HISTOGRAM_H_

#include <array>
#include <cstdint>
#include <string>

namespace VuVezodEduVer::bench {

class LatencyHistogram {
 public:
  void Record(std::uint64_t ns);
  void Merge(const LatencyHistogram& other);

  std::uint64_t count() const { return count_; }
  std::uint64_t max() const { return max_; }
  // The upper bound of the bucket holding the `fraction` quantile; 0 when
  // empty.
  std::uint64_t Quantile(double fraction) const;

  // "count max index:count ..." with the non-empty buckets; Parse reads it
  // back, false for a line that is not one.
  std::string Serialize() const;
  bool Parse(const std::string& line);

 private:
  static constexpr int kSubBits = 6;  // 64 buckets per power of two
  static constexpr int kLinear = 2 << kSubBits;
  static constexpr int kBuckets = kLinear + (64 - kSubBits - 1) * (1 << kSubBits);

  static int BucketOf(std::uint64_t ns);
  static std::uint64_t UpperBound(int bucket);

  std::array<std::uint64_t, kBuckets> buckets_{};
  std::uint64_t count_ = 0;
  std::uint64_t max_ = 0;
};

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_LATENCY_HISTOGRAM_H_
