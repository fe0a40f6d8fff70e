/*
 * Turns one decision of a strategy into its text line and back: the answers joined by single
 * spaces, then ": ", then the guess's digits, as in "0A1B 0A2B: 3456".
 */
#include "solver/strategy_text.h"

#include <stdexcept>

#include "core/notation.h"

namespace abguess {

namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

Score parse_answer(std::string_view token) {
  const std::optional<Score> answer = parse_answer_text(token);
  if (!answer) throw std::invalid_argument("not an answer such as 1A2B: " + std::string(token));
  return *answer;
}

}  // namespace

std::string decision_line(const std::vector<Score>& answers, std::string_view guess) {
  std::string line;
  for (const Score answer : answers) {
    // A space goes only between answers, so the first decision's line starts straight with ": ".
    if (!line.empty()) line += ' ';
    line += answer_text(answer);
  }
  line += ": ";
  line += guess;
  return line;
}

std::optional<DecisionLine> parse_decision_line(std::string_view line) {
  // Only an empty line counts as blank; a line of spaces has no colon and is refused below.
  if (line.empty() || line.front() == '#') return std::nullopt;
  const std::size_t colon = line.find(':');
  // The colon must be followed by a space, so a colon at the very end is refused too.
  if (colon == std::string_view::npos || colon + 2 > line.size() || line[colon + 1] != ' ') {
    throw std::invalid_argument("not a decision line: " + std::string(line));
  }
  DecisionLine decision;
  decision.guess = std::string(line.substr(colon + 2));
  if (decision.guess.empty()) throw std::invalid_argument("a decision without a guess: " + std::string(line));
  // Digits only, so trailing blanks or letters after the guess are refused.
  for (const char ch : decision.guess) {
    if (!is_digit(ch)) throw std::invalid_argument("not a guess: " + decision.guess);
  }
  std::string_view path = line.substr(0, colon);
  while (!path.empty()) {
    const std::size_t space = path.find(' ');
    decision.answers.push_back(parse_answer(path.substr(0, space)));
    // With no space left, the last answer has been read and the loop ends.
    path = space == std::string_view::npos ? std::string_view() : path.substr(space + 1);
  }
  return decision;
}

}  // namespace abguess
