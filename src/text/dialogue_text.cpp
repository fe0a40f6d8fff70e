#include "text/dialogue_text.h"

#include <vector>

namespace abguess {

namespace {

// Why an answer is impossible under the rules: "A and B are each 0 to 4,
// together at most 4, and 3A 1B cannot happen".
std::string impossible_reason(const Rules& rules) {
  // One symbol is in place or not at all: there is no B to count.
  if (rules.positions == 1) return "with 1 position, A is 0 or 1 and B is 0";
  const std::string n = std::to_string(rules.positions);
  return "A and B are each 0 to " + n + ", together at most " + n + ", and " + std::to_string(rules.positions - 1) +
         "A 1B cannot happen";
}

}  // namespace

std::string impossible_answer_text(const Rules& rules) { return "That answer is impossible: " + impossible_reason(rules) + "."; }

std::string typed_answer_impossible_text(const Rules& rules, std::int64_t a, std::int64_t b) {
  return "The answer " + std::to_string(a) + "A" + std::to_string(b) + "B is impossible: " + impossible_reason(rules) + ".";
}

std::string not_a_guess_text(const Notation& notation) {
  if (notation.kind() == "four different digits") return std::string(NOT_A_GUESS);
  return "A guess is " + notation.kind() + ", such as " + notation.example() + ".";
}

std::string no_code_gives_text(const Row& row, const Notation& notation) {
  return "No code gives " + notation.text(row.guess) + " the answer " + answer_text(row.answer);
}

std::optional<std::string> answer_refusal(const Store& live, Code g, std::int64_t value, const Notation& notation) {
  if (!is_possible_score(live.rules, value)) return impossible_answer_text(live.rules);
  const auto answer = static_cast<Score>(value);
  if (count_matching(live, g, answer) > 0) return std::nullopt;
  // Wrong on its own, the answer is what to check: no earlier answer is to
  // blame, and at the first guess there is none to take back.
  if (!some_code_answers(live.rules, g, answer)) {
    return no_code_gives_text({g, answer}, notation) + "; please check it and type it again.";
  }
  return std::string(CONTRADICTING_ANSWER);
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
