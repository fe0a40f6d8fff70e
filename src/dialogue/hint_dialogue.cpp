/*
 * Runs the hint session: run() greets, shows the position before any row, then prompts for
 * numbered rows until quit or the end of input. Each line is skipped when blank, run as a command
 * from the table the constructor fills, or else handed to add_row, which parses it, refuses it if
 * no code fits it with the rows that stand, grades it and appends it. The commands that change
 * rows_ (undo, drop, new) each end by showing the position again, so the report shown follows
 * rows_. Every search runs inside while_thinking, so the notice hears when it starts and ends, and
 * each search is bounded by a deadline one budget away.
 */
#include "dialogue/hint_dialogue.h"

#include <algorithm>
#include <charconv>

#include "text/dialogue_text.h"
#include "text/line_input.h"
#include "text/report_format.h"
#include "text/row_reader.h"

namespace abguess {

namespace {

// The greeting and the first line of help, with a code of the rules.
std::string greeting(const Notation& notation) {
  // The sample code comes from the notation, so it is written under the rules in force.
  return "Type each guess and its answer, such as " + notation.example() + " 1A2B; help lists the commands.";
}

std::string row_forms(const Notation& notation) {
  const std::string code = notation.example();
  return "Type a row as the guess and its answer: " + code + " 1A2B, " + code + " 1 2 or " + code + " 1a 2b.";
}

// show_help prints these after the row forms and before the command table's own help lines.
constexpr std::string_view HELP_REST[] = {
    "After each row: the codes left, the best next guess and what your guess cost.",
    "Commands:",
};

}  // namespace

std::string HintDialogue::row_text(const Row& row) const {
  return options_.notation.text(row.guess) + " " + answer_text(row.answer);
}

// The wording says "one of them" when any entry of codes_without is above zero, and "rows" when
// all are zero or there are none.
std::string conflict_text(const Conflict& standing) {
  const bool one_will_do = std::any_of(standing.codes_without.begin(), standing.codes_without.end(),
                                       [](int codes) { return codes > 0; });
  return "No code fits that row together with " + row_list_text(standing.rows) +
         "; please check them: type the row again, or " +
         (one_will_do ? "drop one of them (drop K). " : "drop rows (drop K). ") + dropping_text(standing);
}

HintDialogue::HintDialogue(std::istream& in, std::ostream& out, Analysis& analysis, HintOptions options,
                           WaitNotice* notice, LineSource* lines)
    : talk_(in, out, notice, lines), analysis_(analysis), options_(options) {
  // An empty list is answered here because take_back indexes rows_ and needs at least one row.
  commands_.add({"undo"}, "undo", "take back the last row", [this](std::string_view) {
    if (rows_.empty()) {
      talk_.say(NOTHING_TO_TAKE_BACK);
    } else {
      take_back(rows_.size() - 1, "Took back");
    }
  });
  // Passing true sends the rest of the line after "drop" to drop() as its argument.
  commands_.add({"drop"}, "drop K", "take back row K", [this](std::string_view argument) { drop(argument); }, true);
  commands_.add({"rows"}, "rows", "list the rows that stand", [this](std::string_view) { show_rows(); });
  commands_.add({"new"}, "new", "start over", [this](std::string_view) {
    rows_.clear();
    talk_.say("Starting over.");
    show_position();
  });
  commands_.add({"help"}, "help", "this list", [this](std::string_view) { show_help(); });
  // Only the flag is set, so the command finishes its output; run checks the flag before the next
  // prompt.
  commands_.add({"quit"}, "quit", "end (so does the end of input)", [this](std::string_view) { quit_ = true; });
}

void HintDialogue::run() {
  talk_.say(greeting(options_.notation));
  talk_.say(counting_text(analysis_.objective(), rules()));
  // Before any row: the codes and the best first guess.
  show_position();
  while (!quit_) {
    // The prompt numbers the row it waits for: after two rows it reads "Row 3: ".
    talk_.ask("Row " + std::to_string(rows_.size() + 1) + ": ");
    const std::optional<std::string> line = talk_.read_line();
    if (!line) break;
    // Commands are tried before rows, so a line that names a command is never parsed as a row.
    if (command_word(*line).empty() || commands_.run(*line)) continue;
    add_row(*line);
  }
  // Reached on quit and on the end of input alike.
  talk_.end_line();
}

void HintDialogue::drop(std::string_view argument) {
  unsigned long number = 0;
  // from_chars takes digits only: "2x" fails the end check, "-1" and an empty argument are
  // refused, and a number too large for unsigned long gives an error, all answered with the usage
  // line.
  const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), number);
  if (argument.empty() || error != std::errc() || end != argument.data() + argument.size()) {
    talk_.say(DROP_USAGE);
  } else if (number < 1 || number > rows_.size()) {
    talk_.say(rows_.empty() ? std::string(NO_ROWS_YET)
                            : "There is no row " + std::string(argument) + "; rows 1 to " +
                                  std::to_string(rows_.size()) + " stand.");
  } else {
    // Rows are numbered from 1 for the player and from 0 in rows_.
    take_back(number - 1, "Dropped");
  }
}

void HintDialogue::add_row(const std::string& line) {
  const RowRead read = parse_row(line, options_.notation);
  if (read.problem != RowProblem::None) {
    talk_.say(row_problem_text(read, options_.notation));
    return;
  }
  // The check runs on a copy, so rows_ is unchanged when the row is refused.
  std::vector<Row> with_new = rows_;
  with_new.push_back(read.row);
  if (std::optional<Conflict> conflict = find_conflict(with_new, rules(), rows_.size())) {
    // The row just typed is in every conflict, since the rows that stand
    // fit some code: what is named, and offered for dropping, is the rest.
    std::erase(conflict->rows, static_cast<int>(with_new.size()));
    // This keeps codes_without the same length as rows, giving up its last entry.
    conflict->codes_without.resize(conflict->rows.size());
    talk_.say(conflict_text(*conflict));
    return;
  }
  // The grade and the position after it share this one deadline.
  const auto deadline = std::chrono::steady_clock::now() + options_.budget;
  // The guess is graded against the rows before it, so the new row is appended only afterwards.
  const RowGrade grade = talk_.while_thinking([&] { return analysis_.grade(rows_, read.row, deadline); });
  rows_.push_back(read.row);
  talk_.say(grade_line(static_cast<int>(rows_.size()), grade, options_.notation, analysis_.max_guesses()));
  // The grade and the position after it are one answer, with one budget.
  show_position(deadline);
}

void HintDialogue::take_back(std::size_t index, std::string_view verb) {
  // A copy is taken because erase destroys the element the message still needs.
  const Row taken = rows_[index];
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  talk_.say(std::string(verb) + " row " + std::to_string(index + 1) + ": " + row_text(taken) + ".");
  show_position();
}

// A standalone report gets a fresh deadline one budget from now.
void HintDialogue::show_position() { show_position(std::chrono::steady_clock::now() + options_.budget); }

void HintDialogue::show_position(std::chrono::steady_clock::time_point deadline) {
  const Report report = talk_.while_thinking([&] { return analysis_.position(rows_, deadline); });
  for (const std::string& line : report_lines(report, options_.list, options_.notation)) talk_.say(line);
}

void HintDialogue::show_rows() {
  if (rows_.empty()) {
    talk_.say(NO_ROWS_YET);
    return;
  }
  // Numbered from 1, as drop K expects.
  for (std::size_t k = 0; k < rows_.size(); ++k) talk_.say(std::to_string(k + 1) + ": " + row_text(rows_[k]));
}

void HintDialogue::show_help() {
  talk_.say(row_forms(options_.notation));
  for (const std::string_view line : HELP_REST) talk_.say(line);
  for (const std::string& line : commands_.help_lines()) talk_.say(line);
}

}  // namespace abguess
