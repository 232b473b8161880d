#include "get_config_reason.h"

#include <vector>

#include "command/command_split.h"
#include "command/param_items.h"

namespace vvctl {

namespace {

constexpr std::string_view kTakes = "GetConfig takes section and key";

// The names of the command's parameters, split off and read as the library
// reads them.
std::vector<std::string_view> ParameterNames(std::string_view command) {
  std::vector<std::string_view> names;
  VuVezodEduVer::ForEachParam(VuVezodEduVer::SplitNameAndParams(command).params,
                              [&](std::string_view name, std::string_view) {
                                names.push_back(name);
                              });
  return names;
}

std::string Quoted(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text.append("'").append(names[i]).append("'");
  }
  return text;
}

}  // namespace

bool IsGetConfig(std::string_view command) {
  return VuVezodEduVer::SplitNameAndParams(command).name == "GetConfig";
}

std::string GetConfigReason(std::string_view command) {
  const std::vector<std::string_view> names = ParameterNames(command);
  std::vector<std::string_view> unknown;
  bool has_section = false, has_key = false;
  for (std::string_view name : names) {
    if (name == "section") {
      has_section = true;
    } else if (name == "key") {
      has_key = true;
    } else {
      unknown.push_back(name);
    }
  }
  std::vector<std::string_view> missing;
  if (!has_section) missing.push_back("section");
  if (!has_key) missing.push_back("key");
  std::string reason;
  if (!unknown.empty()) {
    reason = (unknown.size() == 1 ? "parameter " : "parameters ") + Quoted(unknown) +
             (unknown.size() == 1 ? " is" : " are") + " not known; ";
  }
  if (!missing.empty()) {
    if (unknown.empty()) {
      reason = (missing.size() == 1 ? "parameter " : "parameters ") + Quoted(missing) +
               (missing.size() == 1 ? " is" : " are") + " missing; ";
    }
    return reason + std::string(kTakes) + " (names are exact, case included)";
  }
  return "not answered: no field has this section and key";
}

}  // namespace vvctl
