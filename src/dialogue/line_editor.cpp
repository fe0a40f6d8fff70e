/*
 * Reads typed lines through libedit's readline when both standard streams are terminals, cutting
 * each to LONGEST_LINE characters and keeping lines that are not blank in the history.
 */
#include "dialogue/line_editor.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <editline/readline.h>
#include <unistd.h>

#include "text/line_input.h"

namespace abguess {

bool TerminalLineEditor::wanted() { return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0; }

std::optional<std::string> TerminalLineEditor::read_line(std::string_view prompt) {
  const std::string shown(prompt);
  // readline hands over a line it allocated with malloc.
  const std::unique_ptr<char, decltype(&std::free)> typed(readline(shown.c_str()), &std::free);
  if (!typed) return std::nullopt;
  std::string line(typed.get());
  if (line.size() > LONGEST_LINE) line.resize(LONGEST_LINE);
  // Blank lines stay out of the history; the full typed text is added even when the returned line
  // was cut.
  if (!command_word(line).empty()) add_history(typed.get());
  return line;
}

}  // namespace abguess
