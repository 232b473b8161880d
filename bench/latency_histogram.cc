/*
 * Counts latencies in fixed buckets and reads quantiles back from the counts. Record picks a
 * bucket through BucketOf, and Quantile turns a bucket back into nanoseconds through UpperBound,
 * so the two mappings must change together. Histograms combine by adding counts, directly or after
 * a trip through text.
 */
#include "latency_histogram.h"

#include <algorithm>
#include <bit>
#include <sstream>

namespace VuVezodEduVer::bench {

// Below kLinear each value has its own bucket; above, a value 2^e..2^(e+1)-1
// falls into one of 64 buckets by the six bits after its leading one.
int LatencyHistogram::BucketOf(std::uint64_t ns) {
  if (ns < static_cast<std::uint64_t>(kLinear)) return static_cast<int>(ns);
  const int exponent = 63 - std::countl_zero(ns);
  // 200 has exponent 7, and 200 >> 1 is 100, whose low six bits are 36: bucket 128 + 0 + 36 = 164.
  // UpperBound(164) gives 128 + 37 * 2 - 1 = 201, since 200 and 201 share it.
  const int sub = static_cast<int>((ns >> (exponent - kSubBits)) & ((1 << kSubBits) - 1));
  return kLinear + (exponent - kSubBits - 1) * (1 << kSubBits) + sub;
}

std::uint64_t LatencyHistogram::UpperBound(int bucket) {
  if (bucket < kLinear) return static_cast<std::uint64_t>(bucket);
  const int above = bucket - kLinear;
  const int exponent = above / (1 << kSubBits) + kSubBits + 1;
  const std::uint64_t sub = static_cast<std::uint64_t>(above % (1 << kSubBits));
  const std::uint64_t width = std::uint64_t{1} << (exponent - kSubBits);
  return (std::uint64_t{1} << exponent) + (sub + 1) * width - 1;
}

void LatencyHistogram::Record(std::uint64_t ns) {
  ++buckets_[BucketOf(ns)];
  ++count_;
  max_ = std::max(max_, ns);
}

void LatencyHistogram::Merge(const LatencyHistogram& other) {
  for (int i = 0; i < kBuckets; ++i) buckets_[i] += other.buckets_[i];
  count_ += other.count_;
  max_ = std::max(max_, other.max_);
}

std::uint64_t LatencyHistogram::Quantile(double fraction) const {
  if (count_ == 0) return 0;
  const auto rank = static_cast<std::uint64_t>(fraction * static_cast<double>(count_));
  std::uint64_t seen = 0;
  for (int i = 0; i < kBuckets; ++i) {
    seen += buckets_[i];
    // A bucket's bound can lie above every recorded value, hence the cap. With a fraction of 1,
    // rank equals count_, seen cannot pass it, and max_ is returned.
    if (seen > rank) return std::min(UpperBound(i), max_);
  }
  return max_;
}

std::string LatencyHistogram::Serialize() const {
  std::ostringstream out;
  out << count_ << ' ' << max_;
  for (int i = 0; i < kBuckets; ++i) {
    if (buckets_[i] != 0) out << ' ' << i << ':' << buckets_[i];
  }
  return out.str();
}

// Replaces the old contents; after a false return the object may be partly filled.
bool LatencyHistogram::Parse(const std::string& line) {
  *this = LatencyHistogram();
  std::istringstream in(line);
  if (!(in >> count_ >> max_)) return false;
  std::uint64_t total = 0;
  int index = 0;
  char colon = 0;
  std::uint64_t n = 0;
  while (in >> index >> colon >> n) {
    if (colon != ':' || index < 0 || index >= kBuckets) return false;
    buckets_[index] += n;
    total += n;
  }
  // The bucket counts must add up to the leading count, so a line that lost a pair is refused.
  return in.eof() && total == count_;
}

}  // namespace VuVezodEduVer::bench
