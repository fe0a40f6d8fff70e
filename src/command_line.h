// The command line every program shares: options through CLI11, help text
// wrapped at word boundaries within 80 columns, and usage errors in plain
// words ("--seed takes a whole number from 0 to 4294967295, not '-1'"), one
// line on standard error ending "; try --help", exit status 2.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "code.h"

namespace abguess {

inline constexpr int EXIT_USAGE = 2;
inline constexpr int HELP_WIDTH = 80;

// `text` broken into lines of at most `width` columns at blanks, each line
// after the first indented by `indent` blanks; a word longer than a line
// stands alone on its line.
std::vector<std::string> wrap_words(const std::string& text, std::size_t width, std::size_t indent = 0);

class CommandLine {
 public:
  CommandLine(std::string program, std::string description, std::string footer, std::string version);

  CLI::App& app() { return app_; }

  // What an option's value must be, in words, for its usage errors: "a
  // whole number from 0 to 4294967295".
  void expect(const std::string& option, const std::string& what) { expected_[option] = what; }
  // The options that mean the same in several programs, registered with
  // what they expect.
  // A code, four different digits such as 0123 (--first, --secret).
  CLI::Option* add_code(const std::string& name, std::optional<Code>& code, const std::string& description);
  // --seed N, 0 to 4294967295.
  CLI::Option* add_seed(std::optional<std::uint32_t>& seed, const std::string& description);
  // --objective guessed|named, what is counted.
  CLI::Option* add_objective(std::string& objective, const std::string& description);

  // What plain arguments may be given, for "unexpected argument" errors;
  // empty: none.
  void arguments(const std::string& what) { arguments_ = what; }

  // Parses the options.  Nothing when the program should go on; else the
  // exit status, help or version or the usage error already written.
  std::optional<int> parse(int argc, char** argv);

  // Flushes standard output; a failed write is reported and turns the
  // status into 1.
  int finish_writing(int status) const;

  std::string help() const;
  // The plain-words form of a CLI11 error, given the command line it came from.
  std::string usage_error(const CLI::Error& error, const std::vector<std::string>& arguments) const;

 private:
  std::string program_;
  std::string footer_;
  std::string version_;
  CLI::App app_;
  std::map<std::string, std::string> expected_;
  std::string arguments_;
};

}  // namespace abguess
