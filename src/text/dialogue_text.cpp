#include "dialogue_text.h"

#include <vector>

namespace abguess {

std::string impossible_answer_text(const Rules& rules) {
  if (rules.positions == CODE_DIGITS) return std::string(IMPOSSIBLE_ANSWER);
  const std::string n = std::to_string(rules.positions);
  return "That answer is impossible: A and B are each 0 to " + n + ", together at most " + n + ", and " +
         std::to_string(rules.positions - 1) + "A 1B cannot happen.";
}

std::string not_a_guess_text(const Notation& notation) {
  if (notation.kind() == "four different digits") return std::string(NOT_A_GUESS);
  return "A guess is " + notation.kind() + ", such as " + notation.example() + ".";
}

std::optional<std::string> answer_refusal(const Store& live, Code g, std::int64_t value) {
  if (!is_possible_score(live.rules, value)) return impossible_answer_text(live.rules);
  if (count_matching(live, g, static_cast<Score>(value)) == 0) return std::string(CONTRADICTING_ANSWER);
  return std::nullopt;
}

std::string row_list_text(const std::vector<int>& rows) {
  std::string text = rows.size() == 1 ? "row " : "rows ";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += i + 1 == rows.size() ? " and " : ", ";
    text += std::to_string(rows[i]);
  }
  return text;
}

}  // namespace abguess
