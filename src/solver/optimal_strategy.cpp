/*
 * Serves the compiled-in strategy trees and plays a tree from any first guess that a relabelling
 * reaches from the tree's own. Each compiled text is parsed on first use into a function-local
 * static and then shared. next_guess walks from the root by the turns' answers, then maps the
 * decision's guess through the relabelling from the root guess to the game's first guess. That
 * relabelling is cached per first guess, so a game finds it once. The overload with a limit
 * prefers the least-total tree whenever its worst case keeps the limit.
 */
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
extern const char MASTERMIND_WITHIN_5_TEXT[];

namespace {

// Parses anew on every call; callers keep the result in a static so each text is parsed once.
std::shared_ptr<const StrategyFile> parsed(const char* text) {
  return std::make_shared<const StrategyFile>(parse_strategy_file(text));
}

// One tree behind optimal_decision_tree, the default constructor and the classic named choice.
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
  // Both board-game texts are parsed on the first board-game call, whichever objective it asks
  // for.
  if (rules == MASTERMIND_RULES) {
    static const std::shared_ptr<const StrategyFile> mastermind_named = parsed(MASTERMIND_NAMED_TEXT);
    static const std::shared_ptr<const StrategyFile> mastermind_guessed = parsed(MASTERMIND_GUESSED_TEXT);
    return named ? mastermind_named : mastermind_guessed;
  }
  return nullptr;
}

std::shared_ptr<const StrategyFile> compiled_optimal_strategy(const Rules& rules, Objective objective,
                                                              std::optional<int> max_guesses) {
  const std::shared_ptr<const StrategyFile> least = compiled_optimal_strategy(rules, objective);
  if (!max_guesses) return least;
  // The least total of all, kept within the limit, is the least within it.
  if (least && worst_case_guesses(least->tree, rules, objective) <= *max_guesses) return least;
  // Only one tree searched under a limit exists; any other limit the least tree breaks gives
  // nullptr.
  if (rules == MASTERMIND_RULES && objective == Objective::Guessed && *max_guesses == 5) {
    static const std::shared_ptr<const StrategyFile> within_five = parsed(MASTERMIND_WITHIN_5_TEXT);
    return within_five;
  }
  return nullptr;
}

Code relabel(Code tree_code, Code first) {
  // Every classic code is a relabelling of 0123, so the optional is used without a check.
  return Relabelling::between(Rules{}, TREE_FIRST_GUESS, first)->apply(Rules{}, tree_code);
}

OptimalStrategy::OptimalStrategy() : strategy_(classic_named()) {}

OptimalStrategy::OptimalStrategy(std::shared_ptr<const StrategyFile> strategy) : strategy_(std::move(strategy)) {}

const Relabelling& OptimalStrategy::relabelling_to(Code first) {
  // relabelled_first_ starts empty, so the first call always searches; later calls with the same
  // first guess reuse the cached relabelling.
  if (relabelled_first_ != first) {
    const auto found = Relabelling::between(strategy_->rules, strategy_->tree.nodes.front().guess, first);
    if (!found) throw std::logic_error("the optimal strategy does not play from this first guess");
    relabelling_ = *found;
    relabelled_first_ = first;
  }
  return relabelling_;
}

Code OptimalStrategy::next_guess(std::span<const Row> turns, const Store& /*live*/) {
  const StrategyTree& tree = strategy_->tree;
  std::int32_t node = 0;
  // Relabelling leaves answers unchanged, so the recorded answers index the tree's decisions
  // directly; with two turns the walk takes two steps from node 0.
  for (const Row& turn : turns) {
    node = tree.nodes[node].next[turn.answer];
    if (node == StrategyTree::NO_NODE) throw std::logic_error("the optimal strategy has no decision for these answers");
  }
  // The first turn's guess is the game's first guess, which the root's guess maps to.
  return relabelling_to(turns.front().guess).apply(strategy_->rules, tree.nodes[node].guess);
}

bool OptimalStrategy::plays_from(Code first) const {
  // Searches on every call and caches nothing, unlike relabelling_to.
  return Relabelling::between(strategy_->rules, strategy_->tree.nodes.front().guess, first).has_value();
}

std::optional<Code> OptimalStrategy::own_first_guess() const { return strategy_->tree.nodes.front().guess; }

}  // namespace abguess
