#include "dialogue/conversation.h"

#include <system_error>

#include "text/line_input.h"
#include "text/wrap.h"

namespace abguess {

namespace {

// Help lines: the command, then its description from this column.
constexpr std::size_t HELP_COLUMN = 11;

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

}  // namespace

void Conversation::say(std::string_view text) {
  // A text of several lines is said line by line, each fitted to the screen.
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    for (const std::string& line : fit_to_screen(std::string(text.substr(start, end - start)))) out_ << line << '\n';
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  at_line_start_ = true;
}

void Conversation::ask(std::string_view prompt) {
  if (lines_ != nullptr) {
    // The line source shows the prompt itself, so that it can redraw it
    // while the line is edited; what came before goes out first.
    pending_prompt_ = prompt;
    at_line_start_ = false;
    flush();
    return;
  }
  out_ << prompt;
  at_line_start_ = prompt.empty() || prompt.back() == '\n';
  flush();
}

void Conversation::flush() {
  out_.flush();
  // Never go on blind: a stream that cannot take the dialogue ends it.
  if (!out_) throw std::system_error(std::make_error_code(std::errc::io_error), std::string(OUTPUT_FAILED));
}

std::optional<std::string> Conversation::read_line() {
  std::optional<std::string> line = lines_ != nullptr ? lines_->read_line(pending_prompt_) : abguess::read_line(in_);
  pending_prompt_.clear();
  // A line typed ends where the prompt's line did.
  if (line) at_line_start_ = true;
  return line;
}

void Conversation::end_line() {
  if (!at_line_start_) say("");
  flush();
}

void Commands::add(std::vector<std::string> names, std::string shown, std::string help, Handler handler,
                   bool takes_argument) {
  commands_.push_back({std::move(names), std::move(shown), std::move(help), std::move(handler), takes_argument});
}

bool Commands::run(const std::string& line) const {
  const std::string word = command_word(line);
  for (const Command& command : commands_) {
    for (const std::string& name : command.names) {
      if (word == name) {
        command.handler("");
        return true;
      }
      const bool prefix = word.size() > name.size() && word.compare(0, name.size(), name) == 0 &&
                          is_blank(word[name.size()]);
      if (command.takes_argument && prefix) {
        std::string_view argument(word);
        argument.remove_prefix(name.size());
        while (!argument.empty() && is_blank(argument.front())) argument.remove_prefix(1);
        command.handler(argument);
        return true;
      }
    }
  }
  return false;
}

std::vector<std::string> Commands::help_lines() const {
  std::vector<std::string> lines;
  for (const Command& command : commands_) {
    if (command.help.empty()) continue;  // runs when typed, not offered
    std::string line = "  " + command.shown;
    line += std::string(line.size() < HELP_COLUMN ? HELP_COLUMN - line.size() : 1, ' ');
    lines.push_back(line + command.help);
  }
  return lines;
}

}  // namespace abguess
