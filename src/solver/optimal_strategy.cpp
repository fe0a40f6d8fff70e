#include "optimal_strategy.h"

#include <map>
#include <stdexcept>
#include <string>

#include "notation.h"
#include "strategy_text.h"

namespace abguess {

// The text of data/optimal_named.txt, compiled in by the build.
extern const char OPTIMAL_STRATEGY_TEXT[];

const StrategyTree& optimal_decision_tree() {
  static const StrategyTree tree = parse_strategy_tree(OPTIMAL_STRATEGY_TEXT);
  return tree;
}

Code relabel(Code tree_code, Code first) {
  std::array<int, 10> digit_to{};
  unsigned used = 0;
  for (int position = 0; position < CODE_DIGITS; ++position) {
    const int d = digit_at(first, position);
    digit_to[digit_at(TREE_FIRST_GUESS, position)] = d;
    used |= 1u << d;
  }
  int next_free = 0;
  for (int d = CODE_DIGITS; d < 10; ++d) {
    while ((used & (1u << next_free)) != 0) ++next_free;
    digit_to[d] = next_free++;
  }
  Code image = 0;
  for (int position = 0; position < CODE_DIGITS; ++position) image = image * 10 + digit_to[digit_at(tree_code, position)];
  return image;
}

OptimalStrategy::OptimalStrategy() : tree_(optimal_decision_tree()) {}

Code OptimalStrategy::next_guess(std::span<const Row> turns, const Store& /*live*/) {
  const Code first = turns.front().guess;
  std::int32_t node = 0;
  for (const Row& turn : turns) {
    node = tree_.nodes[node].next[turn.answer];
    if (node == StrategyTree::NO_NODE) throw std::logic_error("the optimal strategy has no decision for these answers");
  }
  return relabel(tree_.nodes[node].guess, first);
}

}  // namespace abguess
