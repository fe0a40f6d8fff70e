#include "hint_dialogue.h"

#include <charconv>
#include <system_error>

#include "dialogue_text.h"
#include "line_input.h"
#include "report_format.h"
#include "row_reader.h"

namespace abguess {

namespace {

constexpr std::string_view HELP[] = {
    "Type a row as the guess and its answer: 0123 1A2B, 0123 1 2 or 0123 1a 2b.",
    "After each row: the codes left, the best next guess and what your guess cost.",
    "Commands:",
    "  undo     take back the last row",
    "  drop K   take back row K",
    "  rows     list the rows that stand",
    "  new      start over",
    "  help     this list",
    "  quit     end (so does the end of input)",
};

std::string row_text(const Row& row) { return code_string(row.guess) + " " + answer_text(row.answer); }

}  // namespace

std::string conflict_text(const std::vector<int>& earlier) {
  return "No code fits that row together with " + row_list_text(earlier) +
         "; please check them: type the row again, or drop one of them (drop K).";
}

HintDialogue::HintDialogue(std::istream& in, std::ostream& out, Analysis& analysis, HintOptions options)
    : in_(in), out_(out), analysis_(analysis), options_(options) {}

void HintDialogue::say(std::string_view line) { out_ << line << '\n'; }

void HintDialogue::prompt() {
  out_ << "Row " << rows_.size() + 1 << ": ";
  out_.flush();
  // Never go on blind: a stream that cannot take the dialogue ends it.
  if (!out_) throw std::system_error(std::make_error_code(std::errc::io_error), "cannot write to standard output");
}

void HintDialogue::run() {
  say(HINT_GREETING);
  for (;;) {
    prompt();
    const std::optional<std::string> line = read_line(in_);
    if (!line) break;
    if (!handle(*line)) break;
  }
  out_.flush();
}

bool HintDialogue::handle(const std::string& line) {
  const std::string word = command_word(line);
  if (word.empty()) return true;
  if (word == "quit") return false;
  if (word == "help") {
    show_help();
  } else if (word == "rows") {
    show_rows();
  } else if (word == "new") {
    rows_.clear();
    say("Starting over.");
    show_position();
  } else if (word == "undo") {
    if (rows_.empty()) {
      say(NO_ROW_TO_TAKE_BACK);
    } else {
      take_back(rows_.size() - 1, "Took back");
    }
  } else if (word.rfind("drop", 0) == 0 && (word.size() == 4 || word[4] == ' ' || word[4] == '\t')) {
    std::size_t at = 4;
    while (at < word.size() && (word[at] == ' ' || word[at] == '\t')) ++at;
    unsigned long number = 0;
    const char* first = word.data() + at;
    const char* last = word.data() + word.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (at == word.size() || error != std::errc() || end != last) {
      say(DROP_USAGE);
    } else if (number < 1 || number > rows_.size()) {
      say(rows_.empty() ? std::string(NO_ROWS_YET)
                        : "There is no row " + std::string(first, last) + "; rows 1 to " +
                              std::to_string(rows_.size()) + " stand.");
    } else {
      take_back(number - 1, "Dropped");
    }
  } else {
    add_row(line);
  }
  return true;
}

void HintDialogue::add_row(const std::string& line) {
  const RowRead read = parse_row(line);
  if (read.problem != RowProblem::None) {
    say(row_problem_text(read.problem));
    return;
  }
  const std::vector<int> earlier = conflicting_rows(rows_, read.row);
  if (!earlier.empty()) {
    std::vector<int> numbers;
    for (const int i : earlier) numbers.push_back(i + 1);
    say(conflict_text(numbers));
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + options_.budget;
  const RowGrade grade = analysis_.grade(rows_, read.row, deadline);
  rows_.push_back(read.row);
  say(grade_line(static_cast<int>(rows_.size()), grade));
  show_position();
}

void HintDialogue::take_back(std::size_t index, std::string_view verb) {
  const Row taken = rows_[index];
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  say(std::string(verb) + " row " + std::to_string(index + 1) + ": " + row_text(taken) + ".");
  show_position();
}

void HintDialogue::show_position() {
  const Report report = analysis_.position(rows_, options_.budget);
  for (const std::string& line : report_lines(report, options_.list)) say(line);
}

void HintDialogue::show_rows() {
  if (rows_.empty()) {
    say(NO_ROWS_YET);
    return;
  }
  for (std::size_t k = 0; k < rows_.size(); ++k) say(std::to_string(k + 1) + ": " + row_text(rows_[k]));
}

void HintDialogue::show_help() {
  for (const std::string_view line : HELP) say(line);
}

}  // namespace abguess
