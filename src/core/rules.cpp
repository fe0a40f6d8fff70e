/*
 * Implements the rules over codes held as decimal digits: checking rules, reading symbols,
 * scoring, listing codes and checking answers. The classic rules score through guess. Any other
 * rules split both codes into symbols and count matches by position and by symbol. visit_codes
 * drives both the full listing and the search for a code that gives an answer, counting through
 * the digits like an odometer. When the rules forbid repeats, it skips every code with a repeated
 * symbol.
 */
#include "core/rules.h"

#include <algorithm>
#include <array>

namespace abguess {

namespace {

// Indexed by a position count up to MOST_POSITIONS inclusive, so is_code can use the entry for all
// positions as an exclusive upper bound.
constexpr std::array<int, MOST_POSITIONS + 1> POWERS_OF_TEN = {1, 10, 100, 1000, 10000, 100000, 1000000};

using Symbols = std::array<int, MOST_POSITIONS>;

Symbols symbols_of(const Rules& rules, Code code) {
  Symbols symbols{};
  // Peels digits off the right, so a number shorter than the code fills the first positions with
  // symbol 0: 123 with four positions gives 0, 1, 2, 3.
  for (int position = rules.positions - 1; position >= 0; --position) {
    symbols[position] = code % 10;
    code /= 10;
  }
  return symbols;
}

// Calls `visit` with every code of the rules in ascending order (counting
// in base `symbols` visits them so) until it returns true; true when it did.
template <typename Visit>
bool visit_codes(const Rules& rules, Visit&& visit) {
  Symbols symbols{};
  for (;;) {
    Code code = 0;
    unsigned seen = 0;
    bool different = true;
    for (int position = 0; position < rules.positions; ++position) {
      code = code * 10 + symbols[position];
      // seen is a bitmask of the symbols met so far; a bit already set means a repeat.
      different = different && (seen & (1u << symbols[position])) == 0;
      seen |= 1u << symbols[position];
    }
    if ((rules.repeats || different) && visit(code)) return true;
    int position = rules.positions - 1;
    while (position >= 0 && ++symbols[position] == rules.symbols) symbols[position--] = 0;
    if (position < 0) return false;
  }
}

}  // namespace

int Rules::code_count() const {
  int count = 1;
  // Without repeats each further position has one choice fewer: 10 symbols in 4 positions gives 10
  // * 9 * 8 * 7 = 5040.
  for (int position = 0; position < positions; ++position) count *= repeats ? symbols : symbols - position;
  return count;
}

RulesFault rules_fault(const Rules& rules) {
  if (rules.positions < FEWEST_POSITIONS || rules.positions > MOST_POSITIONS) return RulesFault::Positions;
  if (rules.symbols < FEWEST_SYMBOLS || rules.symbols > MOST_SYMBOLS) return RulesFault::Symbols;
  if (!rules.repeats && rules.symbols < rules.positions) return RulesFault::TooFewSymbols;
  return RulesFault::None;
}

std::optional<std::string> rules_problem(const Rules& rules) {
  const auto range = [](int fewest, int most) { return std::to_string(fewest) + " to " + std::to_string(most); };
  switch (rules_fault(rules)) {
    case RulesFault::None:
      return std::nullopt;
    case RulesFault::Positions:
      return "--positions takes a whole number from " + range(FEWEST_POSITIONS, MOST_POSITIONS) + ", not '" +
             std::to_string(rules.positions) + "'";
    case RulesFault::Symbols:
      return "--symbols takes a whole number from " + range(FEWEST_SYMBOLS, MOST_SYMBOLS) + ", not '" +
             std::to_string(rules.symbols) + "'";
    case RulesFault::TooFewSymbols:
      break;
  }
  // The TooFewSymbols case breaks out of the switch to reach this longer message.
  return "a code of " + std::to_string(rules.positions) + " different symbols needs at least " +
         std::to_string(rules.positions) + " symbols, not " + std::to_string(rules.symbols) +
         "; give more --symbols, fewer --positions, or --repeats";
}

int symbol_at(const Rules& rules, Code code, int position) {
  return code / POWERS_OF_TEN[rules.positions - 1 - position] % 10;
}

Score score(const Rules& rules, Code x, Code y) {
  if (rules.is_classic()) return guess(x, y);
  const Symbols in_x = symbols_of(rules, x);
  const Symbols in_y = symbols_of(rules, y);
  std::array<int, MOST_SYMBOLS> count_x{};
  std::array<int, MOST_SYMBOLS> count_y{};
  int in_place = 0;
  for (int position = 0; position < rules.positions; ++position) {
    in_place += in_x[position] == in_y[position] ? 1 : 0;
    ++count_x[in_x[position]];
    ++count_y[in_y[position]];
  }
  int shared = 0;
  for (int symbol = 0; symbol < rules.symbols; ++symbol) shared += std::min(count_x[symbol], count_y[symbol]);
  // shared counts each symbol as often as the smaller of its two counts, and the symbols in place
  // are taken off for B. Example under 4 positions, 6 symbols and repeats: 1122 against 1212 gives
  // in_place 2 and shared 4, so the score is 22.
  return 10 * in_place + (shared - in_place);
}

bool is_possible_score(const Rules& rules, std::int64_t value) {
  if (value < 0 || value > rules.exact()) return false;
  const std::int64_t a = value / 10;
  const std::int64_t b = value % 10;
  // Refuses positions - 1 in place with one symbol elsewhere, since the last symbol out of place
  // has no free position left to match. With four positions, 31 is refused.
  return a + b <= rules.positions && !(a == rules.positions - 1 && b == 1);
}

bool some_code_answers(const Rules& rules, Code g, std::int64_t value) {
  if (!is_possible_score(rules, value)) return false;
  // Asked when a row is read or an answer refused, not in a search: trying
  // the codes in turn is quick enough, and plainly right.
  return visit_codes(rules, [&](Code code) { return score(rules, code, g) == value; });
}

std::vector<Score> possible_scores(const Rules& rules) {
  std::vector<Score> scores;
  for (Score value = 0; value <= rules.exact(); ++value) {
    if (is_possible_score(rules, value)) scores.push_back(value);
  }
  return scores;
}

bool is_code(const Rules& rules, Code code) {
  // A value at or above this power has more digits than the code has positions.
  if (code < 0 || code >= POWERS_OF_TEN[rules.positions]) return false;
  unsigned seen = 0;
  for (int position = 0; position < rules.positions; ++position) {
    const int symbol = symbol_at(rules, code, position);
    if (symbol >= rules.symbols) return false;
    if (!rules.repeats && (seen & (1u << symbol)) != 0) return false;
    seen |= 1u << symbol;
  }
  return true;
}

std::vector<Code> all_codes(const Rules& rules) {
  std::vector<Code> codes;
  codes.reserve(static_cast<std::size_t>(rules.code_count()));
  visit_codes(rules, [&codes](Code code) {
    codes.push_back(code);
    return false;
  });
  return codes;
}

}  // namespace abguess
