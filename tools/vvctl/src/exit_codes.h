// The exit statuses shared by every subcommand.
#ifndef VVCTL_EXIT_CODES_H_
#define VVCTL_EXIT_CODES_H_

namespace vvctl {

inline constexpr int kExitOk = 0;         // everything done
inline constexpr int kExitNotDone = 1;    // something refused, unanswered,
                                          // not convertible, or lock busy
inline constexpr int kExitUsage = 2;      // bad command line
inline constexpr int kExitNoSegment = 3;  // InitShareMem failed, or the
                                          // segment could not be opened
inline constexpr int kExitNoHolder = 4;   // no process held the segment
                                          // (get, query --require-holder)

}  // namespace vvctl

#endif  // VVCTL_EXIT_CODES_H_
