// The query call: "Name" or "Name?params", answered in UTF-16.
#ifndef VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
#define VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_

#include <cstdint>

#include "library_instance.h"

namespace VuVezodEduVer {

inline constexpr std::uint32_t kNotAnswered = 3;

std::uint32_t GetDataByCmd(Instance& instance, const WideText& command,
                           WideText& answer);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_GET_DATA_BY_CMD_H_
