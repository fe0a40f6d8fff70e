/*
 * Wraps a CLI11 app with its own help layout, value checks and messages. Options are registered
 * through the add_ methods, which also record with expect what each value should look like. parse
 * installs a recording transform on every option, runs the parser, and turns any failure into a
 * message naming the option, the expected value and the text given. It then checks for argument
 * slips and calls settle_rules before settle_strategy, because code texts and strategies depend on
 * the rules settled first. search_strategy_if_needed runs any strategy search that settle_strategy
 * deferred.
 */
#include "programs/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "abguess_version.h"
#include "core/notation.h"
#include "solver/optimal_strategy.h"
#include "core/parallel.h"
#include "search/search.h"
#include "search/search_game.h"

namespace abguess {

namespace {

// Column where option descriptions start in the help.
constexpr std::size_t DESCRIPTION_COLUMN = 26;

// A reader that stores what `parse` makes of the text in `target`, and
// refuses the text when `parse` makes nothing of it.
template <typename T, typename Parse>
std::function<bool(const std::string&)> storing(T& target, Parse parse) {
  // target is captured by reference and must outlive the option holding this reader; when parse
  // refuses the text, target keeps its old value.
  return [&target, parse](const std::string& text) {
    const auto parsed = parse(text);
    if (parsed) target = *parsed;
    return parsed.has_value();
  };
}

// Flags take no value: CLI11 gives them a type size of 1 all the same, but
// expects no items.
bool takes_value(const CLI::Option& option) { return option.get_items_expected_max() != 0; }
// An option with neither long nor short names is a positional argument.
bool is_positional(const CLI::Option& option) { return option.get_lnames().empty() && option.get_snames().empty(); }
// A lone "-" is not taken as an option, so it stays a positional value.
bool looks_like_option(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// The name an option is known by in messages: its first long name.
std::string shown_name(const CLI::Option& option) {
  // A long name is preferred to a short one; positionals fall back to their CLI11 name.
  if (!option.get_lnames().empty()) return "--" + option.get_lnames().front();
  if (!option.get_snames().empty()) return "-" + option.get_snames().front();
  return option.get_name();
}

// The shown name of an option's value, without the choices CLI11 adds.
std::string value_name(const CLI::Option& option) {
  std::string name = option.get_type_name();
  // Everything from the first colon on is dropped; a type name without a colon is returned whole.
  const std::size_t colon = name.find(':');
  if (colon != std::string::npos) name.erase(colon);
  return name;
}

}  // namespace


// app_ is built from program_, so program_ must be declared before app_ in the class for the
// initializer to see it set.
CommandLine::CommandLine(std::string program, std::string description, std::string footer)
    : program_(std::move(program)), footer_(std::move(footer)), app_(std::move(description), program_) {
  app_.set_help_flag("-h,--help", "print this help and exit");
  app_.set_version_flag("--version", program_ + " " + ABGUESS_VERSION, "print the version and exit");
}

// Registers a string option whose text goes to read. A refusal becomes a ValidationError, which
// usage_error turns into "NAME takes WHAT, not 'TEXT'" using the value recorded by record_checks
// and the WHAT passed to expect here.
CLI::Option* CommandLine::add_read(const std::string& name, const std::string& what, const std::string& type,
                                   std::function<bool(const std::string&)> read, const std::string& description) {
  expect(name, what);
  return app_
      .add_option_function<std::string>(
          name,
          [name, read = std::move(read)](const std::string& text) {
            if (!read(text)) throw CLI::ValidationError(name, "refused");
          },
          description)
      ->type_name(type);
}

CLI::Option* CommandLine::add_code(const std::string& name, std::optional<Code>& code, const std::string& description) {
  // Entries are held by unique_ptr, so each GivenCode keeps its address as given_codes_ grows and
  // the reader's reference to it stays valid. Only the text is stored at parse time; settle_rules
  // parses it once the rules are known and writes the result through the stored pointer to code.
  auto& given = *given_codes_.emplace_back(std::make_unique<GivenCode>(GivenCode{name, std::nullopt, &code}));
  return add_read(name, "a code such as 0123", "CODE",
                  [&given](const std::string& text) {
                    given.text = text;
                    // Any text is accepted here; a text that is not a code is reported later by
                    // settle_rules.
                    return true;
                  },
                  description);
}

namespace {

// A whole number from `fewest` to `most`, written plainly.
std::function<std::optional<int>(const std::string&)> whole_number_from(int fewest, int most) {
  return [fewest, most](const std::string& text) -> std::optional<int> {
    // Only one or two plain digits pass, so stoi cannot fail, and signs, spaces and longer numbers
    // are refused. Example: "07" gives 7; "100", "+5" and "" give nullopt.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int value = std::stoi(text);
    if (value < fewest || value > most) return std::nullopt;
    return value;
  };
}

std::string range_text(int fewest, int most) {
  return "a whole number from " + std::to_string(fewest) + " to " + std::to_string(most);
}

}  // namespace

// given_rules_ records which rule options were given, so settle_rules can refuse --mastermind
// together with --positions or --symbols and build the notation only when add_rules was called.
void CommandLine::add_rules() {
  GivenRules& given = given_rules_;
  given.registered = true;
  add_read("--positions", range_text(FEWEST_POSITIONS, MOST_POSITIONS), "N",
           [&given](const std::string& text) {
             // Marked as given before the value is checked; a refused value fails the parse in any
             // case.
             given.positions_given = true;
             return storing(given.rules.positions, whole_number_from(FEWEST_POSITIONS, MOST_POSITIONS))(text);
           },
           "positions of a code, 1 to 6 (default 4)");
  add_read("--symbols", range_text(FEWEST_SYMBOLS, MOST_SYMBOLS), "M",
           [&given](const std::string& text) {
             given.symbols_given = true;
             return storing(given.rules.symbols, whole_number_from(FEWEST_SYMBOLS, MOST_SYMBOLS))(text);
           },
           "symbols a code is made of, 2 to 10, written 0 to M-1 (default 10)");
  // --repeats writes straight into the rules, which --mastermind later overwrites as a whole in
  // settle_rules.
  app_.add_flag("--repeats", given.rules.repeats,
                "a symbol may appear more than once in a code; B then counts, for each symbol, the smaller of its "
                "counts in the guess and the code, less A (the white pegs of the board game)");
  app_.add_flag("--mastermind", given.mastermind,
                "the board game's rules: --positions 4 --symbols 6 --repeats, written with --alphabet 123456");
  // Any text is stored here; alphabet_problem checks it against the symbol count in settle_rules.
  add_read("--alphabet", "one letter or digit for each symbol, all different", "STRING",
           storing(given.alphabet, [](const std::string& text) { return std::optional<std::string>(text); }),
           "the characters that write the symbols, such as RGBYOW (default the digits 0 to M-1); letters are "
           "read in either case");
}

// Registers --strategy with the options that only shape an optimal strategy; settle_strategy
// checks their combinations after parsing.
void CommandLine::add_strategy(const std::string& description) {
  strategy_registered_ = true;
  app_.add_option("--strategy", strategy_name_, description)->type_name("classic|optimal|FILE");
  expect("--strategy", "classic, optimal or a strategy file");
  add_objective(strategy_objective_,
                "the optimal strategy to play: named, fewest guesses until one code is left, as abguess counts "
                "(default); guessed, until the code itself is guessed");
  add_max_guesses(strategy_max_guesses_,
                  "the optimal strategy among those that find every secret within N guesses, 1 to 20 (counted by "
                  "--objective); with a FILE, checks that it does");
  add_seconds(strategy_seconds_,
              "seconds to search the optimal strategy under rules that have none built in (default 10); past it "
              "the program says so and stops");
}

namespace {

std::string text_of_file(const std::string& path) {
  // Opened in binary so the parser gets the bytes as written; failures throw runtime_error with
  // errno's message, which settle_strategy puts into its own.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::strerror(errno));
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw std::runtime_error(std::strerror(errno));
  return text.str();
}

// Seconds as given: "10", "0.5".
std::string seconds_text(double seconds) {
  std::ostringstream text;
  // Default stream formatting prints 10 as "10" and 0.5 as "0.5", close to how the time was typed.
  text << seconds;
  return text.str();
}

std::string rules_text(const Rules& rules) {
  return counted(rules.positions, "position", "positions") + " of " + std::to_string(rules.symbols) + " symbols" +
         (rules.repeats ? " with repeats" : "");
}

}  // namespace

// Chooses the strategy and checks option combinations, returning a message for usage_failure or
// nullopt. Classic conflicts are checked first, then optimal, which is either built in or deferred
// to a search, and last a strategy file.
std::optional<std::string> CommandLine::settle_strategy() {
  // Programs that never called add_strategy have nothing to settle.
  if (!strategy_registered_) return std::nullopt;
  const Rules& rules = notation_.rules();
  const bool objective_given = app_.count("--objective") > 0;
  // Reset first; classic keeps a null tree, while the other choices attach one below.
  strategy_ = StrategyChoice{strategy_name_, nullptr};
  if (strategy_name_ == "classic" && objective_given) {
    return "--objective picks an optimal strategy; it does nothing with --strategy classic";
  }
  if (strategy_name_ == "classic" && strategy_max_guesses_) {
    return "--max-guesses picks an optimal strategy; it does nothing with --strategy classic";
  }
  const bool time_given = app_.count("--time") > 0;
  if (strategy_name_ == "optimal") {
    // A non-null tree means a compiled strategy exists for these rules, objective and limit, so
    // --time has no search left to limit.
    strategy_.tree = compiled_optimal_strategy(rules, strategy_objective_, strategy_max_guesses_);
    if (strategy_.tree) {
      if (time_given) return "--time limits the search of an optimal strategy, and these rules have one built in";
      return std::nullopt;
    }
    // With no built-in strategy, a search is allowed only when search_limit_problem finds nothing;
    // the search itself waits for search_strategy_if_needed.
    if (const auto too_large = search_limit_problem(rules)) {
      return "--strategy optimal has no strategy built in for these rules, and " + *too_large +
             "; give --strategy classic (abguess-solve cannot write a strategy for them)";
    }
    strategy_search_needed_ = true;
    return std::nullopt;
  }
  // From here strategy_name_ is classic or a file name, and neither uses --time.
  if (time_given) return "--time limits the search of an optimal strategy; it does nothing with --strategy " +
                         std::string(strategy_name_ == "classic" ? "classic" : "FILE");
  if (strategy_name_ == "classic") return std::nullopt;
  if (objective_given) return "--objective does nothing with a strategy file, which names its own";
  // Standard input holds the game: a strategy cannot come from there too.
  if (strategy_name_ == "-") {
    return "--strategy takes a file name, not '-': standard input is where the answers are read; write the "
           "strategy to a file (abguess-solve --out FILE)";
  }
  std::string text;
  try {
    text = text_of_file(strategy_name_);
  } catch (const std::exception& error) {
    return "--strategy takes classic, optimal or a strategy file; cannot read '" + strategy_name_ + "': " +
           error.what();
  }
  try {
    // Only invalid_argument from parse_strategy_file is turned into a message here.
    strategy_.tree = std::make_shared<const StrategyFile>(parse_strategy_file(text));
  } catch (const std::invalid_argument& error) {
    return "'" + strategy_name_ + "' is not a strategy abguess-solve wrote: " + error.what();
  }
  // A file's rules must equal the rules settled from the command line.
  if (strategy_.tree->rules != rules) {
    return "'" + strategy_name_ + "' is a strategy for " + rules_text(strategy_.tree->rules) + ", not " +
           rules_text(rules) + "; give its rules";
  }
  // The worst case is counted by the file's own objective, not by --objective, which a file does
  // not accept.
  if (strategy_max_guesses_) {
    const StrategyFile& file = *strategy_.tree;
    const int worst = worst_case_guesses(file.tree, file.rules, file.objective);
    if (worst > *strategy_max_guesses_) {
      return "'" + strategy_name_ + "' does not find every secret within " +
             counted(*strategy_max_guesses_, "guess", "guesses") + " (counted as " +
             std::string(objective_name(file.objective)) + "): some secret takes " + std::to_string(worst);
    }
  }
  return std::nullopt;
}

// Runs the search that settle_strategy deferred and returns an exit status on failure or nullopt
// once the strategy is set. It does nothing when a built-in tree, a file or classic was chosen.
std::optional<int> CommandLine::search_strategy_if_needed() {
  if (!strategy_search_needed_) return std::nullopt;
  const Rules& rules = notation_.rules();
  const auto start = std::chrono::steady_clock::now();
  SearchOptions options;
  options.threads = available_cores();
  // The deadline counts --time seconds from the start of this call.
  options.deadline = start + seconds_to_duration(strategy_seconds_);
  options.max_guesses = strategy_max_guesses_;
  const bool at_terminal = isatty(STDERR_FILENO) != 0;
  if (at_terminal) {
    // share runs from 0 to 1; 0.42 prints as " 42%".
    options.progress = [start](double share) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr, "\rsearching the optimal strategy: %3.0f%% of the codes solved, %.1f s   ", 100.0 * share,
                   seconds);
      std::fflush(stderr);
    };
  }
  const SearchReport report = search_optimal(search_game_for(rules), strategy_objective_, options);
  // Returns to the first column and clears the progress line before any message follows.
  if (at_terminal) std::fputs("\r\033[K", stderr);
  // The search proved that no strategy meets the --max-guesses limit; the proven fewest, when
  // known, is added to the message.
  if (!report.within_limit) {
    std::string fewest = report.fewest_guesses ? "; the fewest that surely do: " + std::to_string(*report.fewest_guesses)
                                               : "";
    return usage_failure("no strategy finds every secret within " + counted(*strategy_max_guesses_, "guess", "guesses") +
                         " (proven)" + fewest);
  }
  // A strategy the search has not proven optimal is not played as optimal.
  if (!report.proven()) {
    return usage_failure("no optimal strategy for these rules was found within " + seconds_text(strategy_seconds_) +
                         " s (--time); write one with abguess-solve --out FILE and give --strategy FILE");
  }
  // A searched strategy is stored like a file, with the settled rules, objective and limit.
  strategy_.tree =
      std::make_shared<const StrategyFile>(StrategyFile{rules, strategy_objective_, report.strategy, strategy_max_guesses_});
  return std::nullopt;
}

// Checks the rule options in order: the --mastermind conflict, the preset, the rules and the
// alphabet. It then builds the notation and parses every stored code text with it, returning the
// first problem as a message.
std::optional<std::string> CommandLine::settle_rules() {
  GivenRules& given = given_rules_;
  if (given.registered) {
    if (given.mastermind && (given.positions_given || given.symbols_given)) {
      return "--mastermind is 4 positions of 6 symbols; give it without --positions or --symbols";
    }
    if (given.mastermind) {
      given.rules = MASTERMIND_RULES;
      // The board game's alphabet applies only when --alphabet was not given.
      if (given.alphabet.empty()) given.alphabet = "123456";
    }
    if (auto problem = rules_problem(given.rules)) return problem;
    if (!given.alphabet.empty()) {
      if (auto problem = alphabet_problem(given.alphabet, given.rules.symbols)) return problem;
    }
    // Reached only when add_rules was called; otherwise notation_ is left as it was.
    notation_ = Notation(given.rules, given.alphabet);
  }
  // Texts are parsed here rather than when read, since the notation depends on the rules settled
  // above. A failed parse leaves the target as nullopt and names the option in the message.
  for (const auto& code : given_codes_) {
    if (!code->text) continue;
    *code->code = notation_.parse(*code->text);
    if (!*code->code) {
      return code->option + " takes " + notation_.kind() + " such as " + notation_.example() + ", not '" +
             *code->text + "'";
    }
  }
  return std::nullopt;
}

CLI::Option* CommandLine::add_seed(std::optional<std::uint32_t>& seed, const std::string& description) {
  // The message gives the range of a uint32_t, the type the value is converted to.
  expect("--seed", "a whole number from 0 to 4294967295");
  return app_.add_option_function<std::uint32_t>("--seed", [&seed](const std::uint32_t& value) { seed = value; },
                                                 description)
      ->type_name("N");
}

std::chrono::steady_clock::duration seconds_to_duration(double seconds) {
  // Converts fractional seconds to clock ticks; duration_cast truncates toward zero.
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// Accepts plain decimals only, digits with an optional point followed by more digits. Example:
// "0.5" gives 0.5, while ".5", "5.", "1e3" and "-1" are refused. The whole part is limited to 6
// digits and the fraction is cut to 9 before stod, so stod sees no exponent or sign. The result
// must then lie between FEWEST_SEARCH_SECONDS and MOST_SEARCH_SECONDS.
std::optional<double> parse_seconds(const std::string& text) {
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  const auto digits = [](const std::string& part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(whole) || (point != std::string::npos && !digits(fraction)) || whole.size() > 6) return std::nullopt;
  const double seconds = std::stod(whole + (fraction.empty() ? "" : "." + fraction.substr(0, 9)));
  if (seconds < FEWEST_SEARCH_SECONDS || seconds > MOST_SEARCH_SECONDS) return std::nullopt;
  return seconds;
}

// Overload for a time that always has a value.
CLI::Option* CommandLine::add_seconds(double& seconds, const std::string& description) {
  return add_read("--time", "plain seconds from 0.01 to 3600, such as 2 or 0.5", "SECONDS",
                  storing(seconds, parse_seconds), description);
}

// Overload for a time that stays nullopt unless --time is given.
CLI::Option* CommandLine::add_seconds(std::optional<double>& seconds, const std::string& description) {
  return add_read("--time", "plain seconds from 0.01 to 3600, such as 2 or 0.5", "SECONDS",
                  storing(seconds, parse_seconds), description);
}

CLI::Option* CommandLine::add_objective(Objective& objective, const std::string& description) {
  return add_read("--objective", "guessed or named", "guessed|named", storing(objective, parse_objective),
                  description);
}

// "worst" sets worst and stores the objective as Guessed; any other text clears worst and goes
// through parse_objective.
CLI::Option* CommandLine::add_objective_or_worst(Objective& objective, bool& worst, const std::string& description) {
  return add_read("--objective", "guessed, named or worst", "guessed|named|worst",
                  [&objective, &worst](const std::string& text) {
                    worst = text == "worst";
                    if (worst) {
                      objective = Objective::Guessed;
                      return true;
                    }
                    return storing(objective, parse_objective)(text);
                  },
                  description);
}

CLI::Option* CommandLine::add_max_guesses(std::optional<int>& limit, const std::string& description) {
  return add_read("--max-guesses", range_text(1, MOST_GUESSES_LIMIT), "N",
                  storing(limit, whole_number_from(1, MOST_GUESSES_LIMIT)), description);
}

CLI::Option* CommandLine::add_threads(int& threads) {
  // CLI::Range refuses values outside 1 to 64; the text given to expect is what usage_error shows
  // for them.
  CLI::Option* option = app_.add_option("--threads", threads, "searching threads (default: one per core)")
                            ->check(CLI::Range(1, 64))
                            ->type_name("N");
  expect("--threads", "a whole number from 1 to 64");
  return option;
}

// Builds the help from the registered options: a usage line listing the positionals, the wrapped
// description, an Arguments and an Options section, and the footer.
std::string CommandLine::help() const {
  std::string text = "Usage: " + program_ + " [OPTIONS]";
  std::vector<const CLI::Option*> positionals;
  for (const CLI::Option* option : app_.get_options()) {
    // Same test as is_positional.
    if (option->get_lnames().empty() && option->get_snames().empty()) positionals.push_back(option);
  }
  // "CODE" for one argument, "ROW..." for any number.
  const auto shown = [](const CLI::Option& option) {
    return value_name(option) + (option.get_items_expected_max() > 1 ? "..." : "");
  };
  for (const CLI::Option* option : positionals) text += " [" + shown(*option) + "]";
  text += "\n\n";
  for (const std::string& line : wrap_words(app_.get_description(), SCREEN_WIDTH)) text += line + "\n";
  const auto entry = [&text](const std::string& left, const std::string& description) {
    std::string head = "  " + left;
    std::vector<std::string> lines = wrap_words(description, SCREEN_WIDTH - DESCRIPTION_COLUMN);
    // A name that leaves no space before DESCRIPTION_COLUMN gets its own line, and the description
    // starts on the next. Example: a head of 25 characters plus one space reaches 26 and still
    // fits; one of 26 does not.
    if (head.size() + 1 > DESCRIPTION_COLUMN) {
      text += head + "\n";
      head.clear();
    }
    for (const std::string& line : lines) {
      // Leading spaces of each wrapped line are dropped so text starts exactly at the column; a
      // line of spaces only is kept whole.
      const std::string trimmed = line.substr(line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' '));
      // Only the first line carries the option name; later lines are padding and description.
      text += head + std::string(DESCRIPTION_COLUMN - head.size(), ' ') + trimmed + "\n";
      head.clear();
    }
  };
  if (!positionals.empty()) {
    text += "\nArguments:\n";
    for (const CLI::Option* option : positionals) entry(shown(*option), option->get_description());
  }
  text += "\nOptions:\n";
  for (const CLI::Option* option : app_.get_options()) {
    if (option->get_lnames().empty() && option->get_snames().empty()) continue;
    std::string names;
    for (const std::string& s : option->get_snames()) names += "-" + s + ", ";
    for (const std::string& l : option->get_lnames()) names += "--" + l + ", ";
    // Drops the last ", "; options without names were skipped above, so names is never empty here.
    names.erase(names.size() - 2);
    if (takes_value(*option)) names += " " + value_name(*option);
    entry(names, option->get_description());
  }
  if (!footer_.empty()) {
    text += "\n";
    for (const std::string& line : wrap_words(footer_, SCREEN_WIDTH)) text += line + "\n";
  }
  return text;
}

// Options registered without expect are described as "a value".
std::string CommandLine::expected_of(const std::string& option) const {
  const auto expected = expected_.find(option);
  return expected != expected_.end() ? expected->second : "a value";
}

// Gives every option that takes a value a transform that records its name and text before any
// check runs; parse calls this before parsing.
void CommandLine::record_checks() {
  for (CLI::Option* option : app_.get_options()) {
    if (!takes_value(*option)) continue;
    // A transform runs before every other check of the option, and before
    // its value is converted: whatever fails next is this value's fault.
    option->transform(
        [this, name = shown_name(*option)](std::string value) {
          last_checked_ = Checked{name, value};
          return value;
        },
        "", "record");
  }
}

// Walks the arguments as the parser does.  What it finds here needs no
// knowledge of any value, so it is told by the arguments alone, not by the
// words of the parser's own messages.
std::optional<std::string> CommandLine::mistake_in(const std::vector<std::string>& arguments) const {
  // positional_room sums the most items each positional accepts, with negative counts taken as 0.
  std::size_t positional_room = 0;
  for (const CLI::Option* option : app_.get_options()) {
    if (is_positional(*option)) positional_room += static_cast<std::size_t>(std::max(0, option->get_items_expected_max()));
  }
  std::map<const CLI::Option*, int> times_given;
  std::size_t positionals = 0;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" ends options; any later "--" is a positional argument.
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || !looks_like_option(argument)) {
      // Arguments beyond the positional room are reported with the description given to
      // arguments().
      if (++positionals <= positional_room) continue;
      if (arguments_.empty()) return "no arguments are taken, but '" + argument + "' was given";
      return "'" + argument + "' is not " + arguments_;
    }
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    // The name is looked up without any "=value"; flags are then skipped because they take no
    // value.
    const CLI::Option* option = app_.get_option_no_throw(name);
    if (option == nullptr) return "there is no option " + name;
    if (!takes_value(*option)) continue;
    // A value follows when it is written with "=" or when the next argument does not start with
    // "--", so a next argument with a single dash still counts as a value.
    const bool value_follows = equals != std::string::npos ||
                               (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0);
    if (!value_follows) return shown_name(*option) + " needs a value: " + expected_of(shown_name(*option));
    // No option takes an empty value: --alphabet= or --out '' is a slip,
    // never a way to ask for the default.
    const std::string value = equals != std::string::npos ? argument.substr(equals + 1) : arguments[i + 1];
    if (value.empty()) return shown_name(*option) + " takes " + expected_of(shown_name(*option)) + ", not ''";
    // Skips the separate argument just taken as this option's value.
    if (equals == std::string::npos) ++i;
    // Options taking at most one item may be given only once.
    if (++times_given[option] > 1 && option->get_items_expected_max() <= 1) {
      return shown_name(*option) + " was given more than once; give it once";
    }
  }
  return std::nullopt;
}

// Mistakes found in the arguments themselves come first, then bad values using the recorded option
// and text; otherwise the parser's own message is shown.
std::string CommandLine::usage_error(const CLI::Error& error, const std::vector<std::string>& arguments) const {
  if (const std::optional<std::string> mistake = mistake_in(arguments)) return *mistake;
  const bool bad_value = dynamic_cast<const CLI::ConversionError*>(&error) != nullptr ||
                         dynamic_cast<const CLI::ValidationError*>(&error) != nullptr;
  if (bad_value && !last_checked_.option.empty()) {
    return last_checked_.option + " takes " + expected_of(last_checked_.option) + ", not '" + last_checked_.value + "'";
  }
  return error.what();
}

int CommandLine::finish_writing(int status) const {
  // Some programs print with stdio, some with streams: both are checked,
  // and a write that failed earlier shows in stdio's error flag.
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::cerr << program_ << ": cannot write to standard output: " << std::strerror(errno) << '\n';
    // Returns 1 whatever status was passed in.
    return 1;
  }
  return status;
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
  // Leaves out the program name; when argc is 0, the list is empty.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  record_checks();
  try {
    app_.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // Help and version exit with 0 unless writing them fails.
    std::cout << help();
    return finish_writing(0);
  } catch (const CLI::CallForVersion&) {
    std::cout << program_ << " " << ABGUESS_VERSION << "\n";
    return finish_writing(0);
  } catch (const CLI::ParseError& error) {
    return usage_failure(usage_error(error, arguments));
  }
  // The parser takes an empty value (--alphabet '') as given; it is a slip.
  if (const auto mistake = mistake_in(arguments)) return usage_failure(*mistake);
  // Rules come before the strategy, since settle_strategy reads notation_.rules(), which
  // settle_rules sets.
  if (const auto problem = settle_rules()) return usage_failure(*problem);
  if (const auto problem = settle_strategy()) return usage_failure(*problem);
  return std::nullopt;
}

// Writes the message to stderr and returns EXIT_USAGE, which callers return as their exit status.
int CommandLine::usage_failure(const std::string& what) const {
  std::cerr << program_ << ": " << what << "; try --help\n";
  return EXIT_USAGE;
}

int CommandLine::failure(const std::string& what_failed, const std::string& reason) const {
  // Flushed first so earlier output comes before the error when both reach one terminal; always
  // returns 1.
  std::cout.flush();
  std::cerr << program_ << ": " << what_failed << ": " << reason << '\n';
  return 1;
}

}  // namespace abguess
