/*
 * Reads a typed row (a guess, an optional colon and an answer) into a Row checked against the
 * notation's rules, and turns each RowProblem into the words shown to the player. parse_row splits
 * off the guess, reads it with read_guess, reads the answer with read_answer, then rejects
 * trailing text, scores the rules cannot give, and answers no code could give. row_problem_text
 * picks its wording by Front; row_argument_problem_text reshapes it into a clause without capital
 * or full stop, for use inside another sentence.
 */
#include "text/row_reader.h"

#include <sstream>
#include <string>

#include "text/answer_reader.h"
#include "text/dialogue_text.h"
#include "text/guess_reader.h"

namespace abguess {

namespace {


bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

}  // namespace

RowRead parse_row(std::string_view text, const Notation& notation) {
  std::size_t at = 0;
  while (at < text.size() && is_blank(text[at])) ++at;
  const std::size_t guess_start = at;
  while (at < text.size() && !is_blank(text[at]) && text[at] != ':') ++at;
  const GuessRead guess = read_guess(text.substr(guess_start, at - guess_start), notation);
  // Text that is not digits means the line is no row at all; digits that make no valid guess are
  // reported as a bad guess.
  if (guess.problem == GuessProblem::NotDigits) return {RowProblem::NotARow, {}};
  if (guess.problem == GuessProblem::NotAGuess) return {RowProblem::NotAGuess, {}};
  if (at < text.size() && text[at] == ':') ++at;
  // The answer in exactly the forms abguess reads, from the rest of the line.
  std::istringstream rest{std::string(text.substr(at))};
  const AnswerRead answer = read_answer(rest);
  if (answer.outcome != ReadOutcome::Answer) return {RowProblem::NotARow, {}};
  // Any character still unread after the answer makes the line not a row.
  if (rest.rdbuf()->sgetc() != std::char_traits<char>::eof()) return {RowProblem::NotARow, {}};
  const std::int64_t value = response_value(answer.a, answer.b);
  // An impossible score keeps a and b, so the page can quote what was typed.
  if (!is_possible_score(notation.rules(), value)) return {RowProblem::Impossible, {}, answer.a, answer.b};
  const Row row{guess.code, static_cast<Score>(value)};
  // The score is possible in general, but no code gives it for this guess; the row is kept for the
  // message.
  if (!some_code_answers(notation.rules(), row.guess, row.answer)) return {RowProblem::NoCodeGives, row, answer.a, answer.b};
  return {RowProblem::None, row, answer.a, answer.b};
}

std::string row_problem_text(const RowRead& read, const Notation& notation, Front front) {
  switch (read.problem) {
    case RowProblem::NotAGuess: return not_a_guess_text(notation);
    case RowProblem::Impossible:
      return front == Front::Page ? typed_answer_impossible_text(notation.rules(), read.a, read.b)
                                  : impossible_answer_text(notation.rules());
    case RowProblem::NoCodeGives: return no_code_gives_text(read.row, notation) + ".";
    case RowProblem::None:
    // Not a row, and the unexpected None, fall through to the generic request.
    case RowProblem::NotARow: break;
  }
  return "Please type a guess and its answer, such as " + notation.example() + " 1A2B" +
         (front == Front::Page ? "." : ", or help.");
}

std::string row_argument_problem_text(const RowRead& read, const Notation& notation) {
  if (read.problem == RowProblem::NotARow) {
    // As an argument a row needs the colon form, since a blank would split it.
    return "a row is a guess and its answer joined by a colon, such as " + notation.example() + ":1A2B";
  }
  std::string text(row_problem_text(read, notation));
  // Drops the final full stop and lowers a leading ASCII capital, so the text reads as part of a
  // longer sentence.
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A sentence of its own in a dialogue, part of one here.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace abguess
