// Command-line parsing: long options with a fixed number of values, in the
// order given, and operands. "--name=value" is accepted for one-value
// options, "-h" for "--help", and "--" ends the options.
#ifndef VVCTL_ARGS_H_
#define VVCTL_ARGS_H_

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vvctl {

// A bad command line; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string_view name;  // without the leading "--"
  int arity;              // number of values that follow it
};

struct Option {
  std::string name;
  std::vector<std::string> values;
};

struct ParsedArgs {
  std::vector<Option> options;  // in command-line order
  std::vector<std::string> operands;

  bool Has(std::string_view name) const;
  // The values of the last occurrence of `name`, or nullptr.
  const std::vector<std::string>* Last(std::string_view name) const;
};

// Throws UsageError for an unknown option or a missing value.
ParsedArgs ParseArgs(std::span<const std::string> args,
                     std::span<const OptionSpec> known);

// A decimal integer in [min, max]; throws UsageError naming `what`.
long long ParseInteger(std::string_view text, long long min, long long max,
                       std::string_view what);

}  // namespace vvctl

#endif  // VVCTL_ARGS_H_
