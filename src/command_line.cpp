/*
 * Builds a CLI11 parser around the options several programs share and turns its outcomes into text
 * and exit statuses. add_code, add_seed and add_objective register options and record in expected_
 * what each takes, which usage_error later quotes. parse() runs CLI11; on help, version or a parse
 * error it writes the output itself and returns the status, checking standard output through
 * finish_writing. help() lays out its own text from the App's options, wrapping with wrap_words so
 * descriptions start at column 26.
 */
#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <regex>
#include <sstream>

namespace abguess {

namespace {

// Column where option descriptions start in the help.
constexpr std::size_t DESCRIPTION_COLUMN = 26;

// The value given to `option` on the command line, as typed.
std::optional<std::string> value_given(const std::string& option, const std::vector<std::string>& arguments) {
  // Every occurrence is scanned and each match overwrites value, so the last one given wins; both
  // the "--seed 5" and "--seed=5" forms are read, and a bare option as the last argument yields
  // nothing.
  std::optional<std::string> value;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == option && i + 1 < arguments.size()) value = arguments[i + 1];
    if (arguments[i].rfind(option + "=", 0) == 0) value = arguments[i].substr(option.size() + 1);
  }
  return value;
}

// The shown name of an option's value, without the choices CLI11 adds.
std::string value_name(const CLI::Option& option) {
  // Everything from the first colon on is dropped; a name with no colon is returned whole.
  std::string name = option.get_type_name();
  const std::size_t colon = name.find(':');
  if (colon != std::string::npos) name.erase(colon);
  return name;
}

}  // namespace

std::vector<std::string> wrap_words(const std::string& text, std::size_t width, std::size_t indent) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string line;
  for (std::string word; words >> word;) {
    // The first line has no indent, so it may use the whole width, while later lines lose indent
    // columns.
    const std::size_t start = lines.empty() ? 0 : indent;
    // A break happens only when the line already holds a word, so an overlong word stays alone on
    // its line. Example: width 10 and "aaa bbbb cc": "aaa bbbb" is 8 columns, adding " cc" makes
    // 11, so "cc" starts a second line.
    if (!line.empty() && start + line.size() + 1 + word.size() > width) {
      lines.push_back(std::string(start, ' ') + line);
      line.clear();
    }
    line += line.empty() ? word : " " + word;
  }
  // Empty text still yields one empty line.
  if (!line.empty() || lines.empty()) lines.push_back(std::string(lines.empty() ? 0 : indent, ' ') + line);
  return lines;
}

CommandLine::CommandLine(std::string program, std::string description, std::string footer, std::string version)
    : program_(std::move(program)),
      footer_(std::move(footer)),
      version_(std::move(version)),
      app_(std::move(description), program_) {
  // Both flags make CLI11 throw during parsing; parse() catches them and writes the help or
  // version itself.
  app_.set_help_flag("-h,--help", "print this help and exit");
  app_.set_version_flag("--version", program_ + " " + version_, "print the version and exit");
}

CLI::Option* CommandLine::add_code(const std::string& name, std::optional<Code>& code, const std::string& description) {
  // Recorded before registering so that usage_error can say what the option takes.
  expect(name, "four different digits such as 0123");
  return app_
      .add_option_function<std::string>(
          name,
          [&code, name](const std::string& text) {
            // A text parse_code refuses becomes a ValidationError, which usage_error words using
            // expected_. The captured reference must stay valid until parse() has run.
            code = parse_code(text);
            if (!code) throw CLI::ValidationError(name, "not a code");
          },
          description)
      ->type_name("CODE");
}

CLI::Option* CommandLine::add_seed(std::optional<std::uint32_t>& seed, const std::string& description) {
  expect("--seed", "a whole number from 0 to 4294967295");
  return app_.add_option_function<std::uint32_t>("--seed", [&seed](const std::uint32_t& value) { seed = value; },
                                                 description)
      ->type_name("N");
}

CLI::Option* CommandLine::add_objective(std::string& objective, const std::string& description) {
  expect("--objective", "guessed or named");
  // IsMember turns any other word into a ValidationError, reported with the text recorded just
  // above.
  return app_.add_option("--objective", objective, description)
      ->check(CLI::IsMember({"guessed", "named"}))
      ->type_name("guessed|named");
}

std::string CommandLine::help() const {
  std::string text = "Usage: " + program_ + " [OPTIONS]";
  std::vector<const CLI::Option*> positionals;
  for (const CLI::Option* option : app_.get_options()) {
    // An option with neither short nor long names is positional: it goes in the usage line and
    // under Arguments, and is skipped under Options.
    if (option->get_lnames().empty() && option->get_snames().empty()) positionals.push_back(option);
  }
  for (const CLI::Option* option : positionals) text += " [" + value_name(*option) + "...]";
  text += "\n\n";
  for (const std::string& line : wrap_words(app_.get_description(), HELP_WIDTH)) text += line + "\n";
  // Writes one entry: the left part indented two columns, the description wrapped to the columns
  // after 26. When the left part plus one blank passes column 26 it takes a line of its own; "
  // --objective guessed|named" is 27 characters, so it stands alone.
  const auto entry = [&text](const std::string& left, const std::string& description) {
    std::string head = "  " + left;
    std::vector<std::string> lines = wrap_words(description, HELP_WIDTH - DESCRIPTION_COLUMN);
    if (head.size() + 1 > DESCRIPTION_COLUMN) {
      text += head + "\n";
      head.clear();
    }
    for (const std::string& line : lines) {
      const std::string trimmed = line.substr(line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' '));
      // head is cleared after the first line, so later lines are padded with blanks alone up to
      // column 26.
      text += head + std::string(DESCRIPTION_COLUMN - head.size(), ' ') + trimmed + "\n";
      head.clear();
    }
  };
  if (!positionals.empty()) {
    text += "\nArguments:\n";
    for (const CLI::Option* option : positionals) entry(value_name(*option) + "...", option->get_description());
  }
  text += "\nOptions:\n";
  for (const CLI::Option* option : app_.get_options()) {
    if (option->get_lnames().empty() && option->get_snames().empty()) continue;
    std::string names;
    for (const std::string& s : option->get_snames()) names += "-" + s + ", ";
    for (const std::string& l : option->get_lnames()) names += "--" + l + ", ";
    // Removes the trailing ", " the loops leave; options reaching here have at least one name.
    names.erase(names.size() - 2);
    // Flags take no value, so only options with one show its name, as in "--seed N".
    if (option->get_type_size() != 0) names += " " + value_name(*option);
    entry(names, option->get_description());
  }
  if (!footer_.empty()) {
    text += "\n";
    for (const std::string& line : wrap_words(footer_, HELP_WIDTH)) text += line + "\n";
  }
  return text;
}

std::string CommandLine::usage_error(const CLI::Error& error, const std::vector<std::string>& arguments) const {
  const std::string message = error.what();
  // The stray word is taken from after the last ": " of CLI11's message; text starting with "-" is
  // read as an unknown option, other text is worded by what arguments() described.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::string given = message.substr(message.rfind(": ") + 2);
    if (given.rfind("-", 0) == 0) return "there is no option " + given;
    if (arguments_.empty()) return "no arguments are taken, but '" + given + "' was given";
    return "'" + given + "' is not " + arguments_;
  }
  std::smatch found;
  // Other errors are tied to the first long option name in the message; a message naming none is
  // passed on unchanged.
  if (!std::regex_search(message, found, std::regex("--[a-z][a-z-]*"))) return message;
  const std::string option = found.str();
  const auto expected = expected_.find(option);
  const std::string what = expected != expected_.end() ? expected->second : "a value";
  const bool mismatch = dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr;
  // A mismatch whose message contains "missing" is a value left out; any other mismatch is
  // reported as the option given more than once.
  if (mismatch && message.find("missing") != std::string::npos) return option + " needs a value: " + what;
  if (mismatch) return option + " was given more than once; give it once";
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr ||
      dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    // The value is re-read from the raw arguments: "--seed -1" gives "--seed takes a whole number
    // from 0 to 4294967295, not '-1'"; with no value found the ", not" part is left out.
    const std::optional<std::string> value = value_given(option, arguments);
    return option + " takes " + what + (value ? ", not '" + *value + "'" : "");
  }
  return message;
}

int CommandLine::finish_writing(int status) const {
  // Flushing first makes buffered write failures show in the stream state; a failure replaces the
  // status with 1.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << program_ << ": cannot write to standard output: " << std::strerror(errno) << '\n';
    return 1;
  }
  return status;
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
  // The arguments without the program name, kept for usage_error; an argc of 0 gives an empty
  // list.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    app_.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << help();
    return finish_writing(0);
  } catch (const CLI::CallForVersion&) {
    std::cout << program_ << " " << version_ << "\n";
    return finish_writing(0);
  } catch (const CLI::ParseError& error) {
    std::cerr << program_ << ": " << usage_error(error, arguments) << "; try --help\n";
    return EXIT_USAGE;
  }
  // Nothing means the options are set and the program goes on.
  return std::nullopt;
}

}  // namespace abguess
