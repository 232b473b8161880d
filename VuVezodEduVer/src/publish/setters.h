// The only writers of values into the shared segment. Each is one short
// critical section under the segment lock; none allocates.
#ifndef VUVEZODEDUVER_PUBLISH_SETTERS_H_
#define VUVEZODEDUVER_PUBLISH_SETTERS_H_

#include <cstddef>
#include <string_view>

#include "library_instance.h"

namespace VuVezodEduVer {

inline constexpr std::size_t kConfigValueLimit = 128;  // refused from here
inline constexpr std::size_t kUserStateLimit = 1024;   // refused from here

// Texts are bytes with a length: the limits count every byte, while the
// text stored and compared ends at the first zero byte.
int SetVer(Instance& instance, std::string_view text);
int SetUserState(Instance& instance, std::string_view text);
int SetOpenChargeSong(Instance& instance, int on);
int SetConfig(Instance& instance, std::string_view section, std::string_view key,
              std::string_view value);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_PUBLISH_SETTERS_H_
