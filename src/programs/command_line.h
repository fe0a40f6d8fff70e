// The command line every program shares: options through CLI11, help text
// wrapped at word boundaries within 80 columns, and usage errors in plain
// words ("--seed takes a whole number from 0 to 4294967295, not '-1'"), one
// line on standard error ending "; try --help", exit status 2.
#pragma once

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/code.h"
#include "core/notation.h"
#include "core/rules.h"
#include "solver/strategies.h"
#include "core/objective.h"
#include "text/wrap.h"

namespace abguess {

inline constexpr int EXIT_USAGE = 2;
// The time each search may take, in seconds, unless --time says otherwise.
inline constexpr double DEFAULT_SEARCH_SECONDS = 2.0;
inline constexpr double FEWEST_SEARCH_SECONDS = 0.01;
inline constexpr double MOST_SEARCH_SECONDS = 3600.0;
// The time abguess and abguess-eval give the search of an optimal strategy
// for rules that have none built in, unless --time says otherwise.
inline constexpr double STRATEGY_SEARCH_SECONDS = 10.0;

// Seconds as the clock's duration.
std::chrono::steady_clock::duration seconds_to_duration(double seconds);
// Plain decimal seconds, such as 2 or 0.5, from 0.01 to 3600: no sign, no
// exponent, no hexadecimal, no nan.
std::optional<double> parse_seconds(const std::string& text);


class CommandLine {
 public:
  CommandLine(std::string program, std::string description, std::string footer);

  const std::string& program() const { return program_; }

  CLI::App& app() { return app_; }

  // What an option's value must be, in words, for its usage errors: "a
  // whole number from 0 to 4294967295".
  void expect(const std::string& option, const std::string& what) { expected_[option] = what; }
  // The options that mean the same in several programs, registered with
  // what they expect.
  // A code of the rules, such as 0123 (--first, --secret): read once the
  // rules are known, so it may come before or after them.
  CLI::Option* add_code(const std::string& name, std::optional<Code>& code, const std::string& description);
  // The rules of the game: --positions, --symbols, --repeats, --mastermind
  // and --alphabet; notation() holds them once parsed.
  void add_rules();
  const Notation& notation() const { return notation_; }
  const Rules& rules() const { return notation_.rules(); }
  // --seed N, 0 to 4294967295.
  CLI::Option* add_seed(std::optional<std::uint32_t>& seed, const std::string& description);
  // --time SECONDS, each search's time (parse_seconds).
  CLI::Option* add_seconds(double& seconds, const std::string& description);
  // The same, with no time when --time is not given.
  CLI::Option* add_seconds(std::optional<double>& seconds, const std::string& description);
  // --objective guessed|named, what is counted.
  CLI::Option* add_objective(Objective& objective, const std::string& description);
  // --objective guessed|named|worst: worst is the least worst case first
  // (counted as guessed), then the least total within it; `worst` is set.
  CLI::Option* add_objective_or_worst(Objective& objective, bool& worst, const std::string& description);
  // --max-guesses N, 1 to MOST_GUESSES_LIMIT: every secret finished
  // within N guesses.
  CLI::Option* add_max_guesses(std::optional<int>& limit, const std::string& description);
  // --threads N, 1 to 64: how many threads a search runs (`threads` holds
  // the default, one per core).
  CLI::Option* add_threads(int& threads);
  // --strategy classic|optimal|FILE with --objective, which picks the
  // optimal strategy, --max-guesses, which keeps it within a limit (and
  // checks a file against it), and --time for searching one where none is
  // built in; strategy() holds the pick once parsed and searched.
  void add_strategy(const std::string& description);
  const StrategyChoice& strategy() const { return strategy_; }
  // Searches the optimal strategy when the rules have none built in, within
  // --time, with progress at a terminal.  Nothing when the program should
  // go on; else the usage error already written, as a status.
  std::optional<int> search_strategy_if_needed();

  // What plain arguments may be given, for "unexpected argument" errors;
  // empty: none.
  void arguments(const std::string& what) { arguments_ = what; }

  // Parses the options.  Nothing when the program should go on; else the
  // exit status, help or version or the usage error already written.
  std::optional<int> parse(int argc, char** argv);

  // Flushes standard output; a failed write is reported and turns the
  // status into 1.
  int finish_writing(int status) const;

  // A usage error found after parsing: "PROGRAM: what; try --help" on
  // standard error; returns EXIT_USAGE.
  int usage_failure(const std::string& what) const;
  // A failure while working: "PROGRAM: what failed: reason" on standard
  // error; returns 1.
  int failure(const std::string& what_failed, const std::string& reason) const;

  // Runs `work` and returns its status; an exception that escapes it is
  // reported as failure(what_failed, its reason) instead of ending the
  // program unexplained.
  template <typename Work>
  int guarded(const std::string& what_failed, Work&& work) const {
    try {
      return work();
    } catch (const std::exception& error) {
      return failure(what_failed, error.what());
    }
  }

  std::string help() const;
  // The plain-words form of a CLI11 error, given the command line it came from.
  std::string usage_error(const CLI::Error& error, const std::vector<std::string>& arguments) const;

 private:
  // The option and value CLI11 checked or converted last.
  struct Checked {
    std::string option;
    std::string value;
  };
  // Makes every option record its values as they are checked, so that a
  // failed check or conversion is put down to the right option.
  void record_checks();
  // The first mistake in the arguments that needs no value checked: an
  // unknown option, a missing value, an option given twice, an argument
  // too many.
  std::optional<std::string> mistake_in(const std::vector<std::string>& arguments) const;
  std::string expected_of(const std::string& option) const;
  // An option whose value `read` takes, or refuses (false) as a usage
  // error: "NAME takes WHAT, not 'VALUE'".
  CLI::Option* add_read(const std::string& name, const std::string& what, const std::string& type,
                        std::function<bool(const std::string&)> read, const std::string& description);

  // The rules as given, settled into notation_ after parsing.
  struct GivenRules {
    bool registered = false;
    Rules rules;
    bool positions_given = false;
    bool symbols_given = false;
    bool mastermind = false;
    std::string alphabet;
  };
  // A code option's text, read once the rules are settled.
  struct GivenCode {
    std::string option;
    std::optional<std::string> text;
    std::optional<Code>* code = nullptr;
  };
  // The first usage error of the rules and the codes given under them.
  std::optional<std::string> settle_rules();
  // The usage error of the strategy picked under the rules, if any.
  std::optional<std::string> settle_strategy();

  std::string program_;
  std::string footer_;
  GivenRules given_rules_;
  bool strategy_registered_ = false;
  std::string strategy_name_ = "classic";
  Objective strategy_objective_ = Objective::Named;
  double strategy_seconds_ = STRATEGY_SEARCH_SECONDS;
  std::optional<int> strategy_max_guesses_;
  bool strategy_search_needed_ = false;
  StrategyChoice strategy_;
  std::vector<std::unique_ptr<GivenCode>> given_codes_;
  Notation notation_;
  CLI::App app_;
  Checked last_checked_;
  std::map<std::string, std::string> expected_;
  std::string arguments_;
};

}  // namespace abguess
