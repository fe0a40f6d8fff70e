// The optimal strategy: a tree of decisions, found by abguess-solve's exact
// search and compiled into the program for the classic rules and the board
// game's (Mastermind), both objectives; or any tree abguess-solve wrote,
// read from a file.
//
// A relabelling of the symbols together with a reordering of the positions
// changes no answer, so the tree plays from any first guess that such a
// relabelling makes of its own: in the classic game every code (any other
// first guess is 0123 with its digits relabelled), with repeats every code
// of the same shape (1122 for 0011, but not 1234).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/code.h"
#include "core/relabelling.h"
#include "core/objective.h"
#include "core/rules.h"
#include "solver/strategy.h"
#include "solver/strategy_file.h"
#include "solver/strategy_tree.h"

namespace abguess {

// The guess the classic tree is written from.
inline constexpr Code TREE_FIRST_GUESS = 123;

// The compiled-in tree of the classic optimal strategy, objective named.
const StrategyTree& optimal_decision_tree();

// The compiled-in optimal strategy of the rules and objective; nothing
// where none is compiled in.
std::shared_ptr<const StrategyFile> compiled_optimal_strategy(const Rules& rules, Objective objective);
// The same among the strategies that find every secret within
// `max_guesses` guesses, counted by the objective: the one above where it
// keeps the limit, or one searched under it (the board game within 5,
// objective guessed); nothing where none is compiled in.
std::shared_ptr<const StrategyFile> compiled_optimal_strategy(const Rules& rules, Objective objective,
                                                              std::optional<int> max_guesses);

// The code `tree_code` becomes when 0123 is relabelled to `first`: digits
// 0, 1, 2, 3 become first's digits, 4 to 9 the other digits in order.
Code relabel(Code tree_code, Code first);

class OptimalStrategy final : public Strategy {
 public:
  // The classic game's, objective named.
  OptimalStrategy();
  explicit OptimalStrategy(std::shared_ptr<const StrategyFile> strategy);

  // Throws std::logic_error if the answers lead where the tree has no
  // decision, which honest answers (all that the game accepts) never do,
  // or if the first guess is not one it plays from.
  Code next_guess(std::span<const Row> turns, const Store& live) override;
  bool plays_from(Code first) const override;
  std::optional<Code> own_first_guess() const override;

 private:
  const Relabelling& relabelling_to(Code first);

  std::shared_ptr<const StrategyFile> strategy_;
  std::optional<Code> relabelled_first_;
  Relabelling relabelling_;
};

}  // namespace abguess
