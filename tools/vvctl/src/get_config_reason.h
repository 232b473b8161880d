// Why GetDataByCmd answered a GetConfig command with code 3: the command
// names a parameter that GetConfig does not take (a misspelling), lacks
// "section" or "key", or gives a section and key that address no field.
#ifndef VVCTL_GET_CONFIG_REASON_H_
#define VVCTL_GET_CONFIG_REASON_H_

#include <string>
#include <string_view>

namespace vvctl {

// Whether the command's name (the text before the first '?' or NUL) is
// GetConfig.
bool IsGetConfig(std::string_view command);

// The reason, for a GetConfig command (UTF-8) that was not answered. Its
// name and parameters are split and read as the library reads them
// (command_split.h, param_items.h); names are exact.
std::string GetConfigReason(std::string_view command);

}  // namespace vvctl

#endif  // VVCTL_GET_CONFIG_REASON_H_
