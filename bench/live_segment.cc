/*
 * Opens the segment briefly to learn whether it existed before, and explains the refusal if it
 * did.
 */
#include "live_segment.h"

#include <cstdio>

#include "segment/segment_objects.h"

namespace VuVezodEduVer::bench {

bool AnotherProcessHoldsTheSegment(const char* program) {
  SegmentObjects objects;
  const OpenOutcome outcome = objects.Open();
  // If this Open created the segment, nobody else held it; a failed Open also counts as no holder.
  if (!outcome.opened || objects.state().created) return false;
  std::fprintf(stderr,
               "%s: another process holds the segment, and the benchmark would "
               "overwrite its values.\nRun it through scripts/bench.sh or "
               "scripts/profile.sh, which give it objects of its own, or when "
               "that process has ended.\n",
               program);
  return true;
}

}  // namespace VuVezodEduVer::bench
