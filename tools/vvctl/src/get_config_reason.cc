#include "get_config_reason.h"

#include <vector>

namespace vvctl {

namespace {

constexpr std::string_view kTakes = "GetConfig takes section and key";

// The text up to the first NUL, where the library stops reading.
std::string_view UpToNul(std::string_view command) {
  return command.substr(0, command.find('\0'));
}

std::vector<std::string_view> ParameterNames(std::string_view command) {
  std::vector<std::string_view> names;
  const std::size_t question = command.find('?');
  if (question == std::string_view::npos) return names;
  std::string_view rest = command.substr(question + 1);
  while (true) {
    const std::size_t amp = rest.find('&');
    std::string_view item = rest.substr(0, amp);
    item.remove_prefix(std::min(item.find_first_not_of('='), item.size()));
    if (!item.empty()) names.push_back(item.substr(0, item.find('=')));
    if (amp == std::string_view::npos) return names;
    rest.remove_prefix(amp + 1);
  }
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
  command = UpToNul(command);
  return command.substr(0, command.find('?')) == "GetConfig";
}

std::string GetConfigReason(std::string_view command) {
  const std::vector<std::string_view> names = ParameterNames(UpToNul(command));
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
