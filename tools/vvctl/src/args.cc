/*
 * Splits a command line into options and operands, and reads bounded whole numbers from text.
 * ParseArgs walks the arguments once, looks each option name up in the caller's table and takes as
 * many values as the table's arity says. Options stay in typed order, repeats included, and
 * lookups search from the end, so the last occurrence wins. Bad input throws UsageError, so a
 * returned ParsedArgs holds only known options, each with exactly its arity of values.
 */
#include "args.h"

#include <charconv>

namespace vvctl {

bool ParsedArgs::Has(std::string_view name) const {
  return Last(name) != nullptr;
}

// An option without values gives an empty vector, not nullptr, which is what lets Has work for
// plain switches. The pointer leads into options and is good only while that list is unchanged.
const std::vector<std::string>* ParsedArgs::Last(std::string_view name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->name == name) return &it->values;
  }
  return nullptr;
}

namespace {

const OptionSpec* Find(std::span<const OptionSpec> known, std::string_view name) {
  for (const OptionSpec& option : known) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

ParsedArgs ParseArgs(std::span<const std::string> args,
                     std::span<const OptionSpec> known) {
  ParsedArgs parsed;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are operands too.
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    std::string_view name;
    std::string_view inline_value;
    bool has_inline_value = false;
    if (arg == "-h") {
      name = "help";
    } else if (arg.starts_with("--")) {
      name = std::string_view(arg).substr(2);
      // Only the first '=' splits: "--name=a=b" gives "a=b", and "--name=" gives one empty value.
      const std::size_t equals = name.find('=');
      if (equals != std::string_view::npos) {
        inline_value = name.substr(equals + 1);
        name = name.substr(0, equals);
        has_inline_value = true;
      }
    } else {
      throw UsageError("unknown option '" + arg + "'");
    }
    const OptionSpec* form = Find(known, name);
    if (form == nullptr) {
      throw UsageError("unknown option '--" + std::string(name) + "'");
    }
    Option option{std::string(name), {}};
    if (has_inline_value) {
      if (form->arity != 1) {
        throw UsageError("option '--" + option.name +
                         (form->arity == 0 ? "' takes no value"
                                           : "' takes its values as separate arguments"));
      }
      option.values.emplace_back(inline_value);
    } else {
      for (int k = 0; k < form->arity; ++k) {
        if (i + 1 >= args.size()) {
          throw UsageError("option '--" + option.name + "' needs " +
                           std::to_string(form->arity) +
                           (form->arity == 1 ? " value" : " values"));
        }
        // Taken as it stands, even when it starts with a dash: a one-value option followed by
        // "--raw" has "--raw" as its value.
        option.values.push_back(args[++i]);
      }
    }
    parsed.options.push_back(std::move(option));
  }
  return parsed;
}

long long ParseInteger(std::string_view text, long long min, long long max,
                       std::string_view what) {
  long long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // from_chars stops at the first character that is no digit, so "12x" is caught by end != last.
  // Blanks and a leading '+' are refused, and a number too large for long long comes back as an
  // error.
  if (text.empty() || error != std::errc() || end != last || value < min ||
      value > max) {
    throw UsageError(std::string(what) + " must be a whole number from " +
                     std::to_string(min) + " to " + std::to_string(max) +
                     ", not '" + std::string(text) + "'");
  }
  return value;
}

}  // namespace vvctl
