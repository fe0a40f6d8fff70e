#include "solver/optimal_strategy.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace abguess {

// The texts of data/optimal_named.txt and the other strategies, compiled
// in by the build.
extern const char OPTIMAL_STRATEGY_TEXT[];
extern const char OPTIMAL_GUESSED_TEXT[];
extern const char MASTERMIND_NAMED_TEXT[];
extern const char MASTERMIND_GUESSED_TEXT[];

namespace {

std::shared_ptr<const StrategyFile> parsed(const char* text) {
  return std::make_shared<const StrategyFile>(parse_strategy_file(text));
}

const std::shared_ptr<const StrategyFile>& classic_named() {
  static const std::shared_ptr<const StrategyFile> file = parsed(OPTIMAL_STRATEGY_TEXT);
  return file;
}

}  // namespace

const StrategyTree& optimal_decision_tree() { return classic_named()->tree; }

std::shared_ptr<const StrategyFile> compiled_optimal_strategy(const Rules& rules, Objective objective) {
  const bool named = objective == Objective::Named;
  if (rules.is_classic()) {
    if (named) return classic_named();
    static const std::shared_ptr<const StrategyFile> guessed = parsed(OPTIMAL_GUESSED_TEXT);
    return guessed;
  }
  if (rules == MASTERMIND_RULES) {
    static const std::shared_ptr<const StrategyFile> mastermind_named = parsed(MASTERMIND_NAMED_TEXT);
    static const std::shared_ptr<const StrategyFile> mastermind_guessed = parsed(MASTERMIND_GUESSED_TEXT);
    return named ? mastermind_named : mastermind_guessed;
  }
  return nullptr;
}

std::optional<CodeRelabelling> CodeRelabelling::between(const Rules& rules, Code from, Code to) {
  CodeRelabelling relabelling;
  relabelling.positions_ = rules.positions;
  auto& order = relabelling.from_position_;
  std::iota(order.begin(), order.begin() + rules.positions, 0);
  do {
    std::array<int, MOST_SYMBOLS> symbol_to{};
    symbol_to.fill(-1);
    unsigned targets_used = 0;
    bool fits = true;
    for (int p = 0; p < rules.positions && fits; ++p) {
      const int s = symbol_at(rules, from, order[p]);
      const int t = symbol_at(rules, to, p);
      if (symbol_to[s] < 0 && (targets_used & (1u << t)) == 0) {
        symbol_to[s] = t;
        targets_used |= 1u << t;
      }
      fits = symbol_to[s] == t;
    }
    if (!fits) continue;
    int free_target = 0;
    for (int s = 0; s < rules.symbols; ++s) {
      if (symbol_to[s] >= 0) continue;
      while ((targets_used & (1u << free_target)) != 0) ++free_target;
      symbol_to[s] = free_target++;
    }
    relabelling.symbol_to_ = symbol_to;
    return relabelling;
  } while (std::next_permutation(order.begin(), order.begin() + rules.positions));
  return std::nullopt;
}

Code CodeRelabelling::apply(Code code) const {
  const Rules shape{positions_, MOST_SYMBOLS, true};
  Code image = 0;
  for (int p = 0; p < positions_; ++p) image = image * 10 + symbol_to_[symbol_at(shape, code, from_position_[p])];
  return image;
}

Code relabel(Code tree_code, Code first) {
  return CodeRelabelling::between(Rules{}, TREE_FIRST_GUESS, first)->apply(tree_code);
}

OptimalStrategy::OptimalStrategy() : strategy_(classic_named()) {}

OptimalStrategy::OptimalStrategy(std::shared_ptr<const StrategyFile> strategy) : strategy_(std::move(strategy)) {}

const CodeRelabelling& OptimalStrategy::relabelling_to(Code first) {
  if (relabelled_first_ != first) {
    const auto found = CodeRelabelling::between(strategy_->rules, strategy_->tree.nodes.front().guess, first);
    if (!found) throw std::logic_error("the optimal strategy does not play from this first guess");
    relabelling_ = *found;
    relabelled_first_ = first;
  }
  return relabelling_;
}

Code OptimalStrategy::next_guess(std::span<const Row> turns, const Store& /*live*/) {
  const StrategyTree& tree = strategy_->tree;
  std::int32_t node = 0;
  for (const Row& turn : turns) {
    node = tree.nodes[node].next[turn.answer];
    if (node == StrategyTree::NO_NODE) throw std::logic_error("the optimal strategy has no decision for these answers");
  }
  return relabelling_to(turns.front().guess).apply(tree.nodes[node].guess);
}

bool OptimalStrategy::plays_from(Code first) const {
  return CodeRelabelling::between(strategy_->rules, strategy_->tree.nodes.front().guess, first).has_value();
}

std::optional<Code> OptimalStrategy::own_first_guess() const { return strategy_->tree.nodes.front().guess; }

}  // namespace abguess
