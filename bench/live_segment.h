// The benchmarks publish into every field they measure, so they leave a
// segment alone that another process holds: its values are an
// application's. scripts/bench.sh and scripts/profile.sh run them with
// objects of their own where the machine allows it, and nobody else holds
// those.
#ifndef VUVEZODEDUVER_BENCH_LIVE_SEGMENT_H_
#define VUVEZODEDUVER_BENCH_LIVE_SEGMENT_H_

namespace VuVezodEduVer::bench {

// True, after saying why on standard error, when another process holds the
// segment. Opening it to find out holds it for that moment only: with no
// other holder, it is gone again when this returns.
bool AnotherProcessHoldsTheSegment(const char* program);

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_LIVE_SEGMENT_H_
