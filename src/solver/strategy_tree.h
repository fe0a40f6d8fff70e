// A strategy as a tree of decisions: the one form in which the exact search
// writes a strategy, the text holds it and the players play it.
//
// A decision is a guess and, for each answer (by its value 10 * A + B), the
// decision that follows, or NO_NODE where the answer leaves nothing to
// decide.  nodes[0] is the first guess.  Guesses are codes written with
// the game's digits (0123 is 123), so the same tree serves a game of fewer
// positions as well.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/code.h"
#include "core/rules.h"

namespace abguess {

struct StrategyTree {
  static constexpr std::int32_t NO_NODE = -1;
  struct Node {
    Code guess = 0;
    std::array<std::int32_t, 10 * MOST_POSITIONS + 1> next{};  // by answer, 10 * A + B

    explicit Node(Code g = 0) : guess(g) { next.fill(NO_NODE); }
  };
  std::vector<Node> nodes;

  // Adds a decision with nothing after it yet; returns its index.
  std::int32_t add(Code guess);
  // Adds every decision of `other` (its first the root of the rest);
  // returns the index its first decision gets here.
  std::int32_t graft(const StrategyTree& other);
};

// A tree as whole numbers, for sending between processes: per decision
// its guess, then its next decision for every answer.
std::vector<std::int32_t> flattened(const StrategyTree& tree);
// The tree flattened() gave; throws std::invalid_argument when the numbers
// are not such a tree.
StrategyTree unflattened(const std::vector<std::int32_t>& numbers);

// Reads a tree in the text form of strategy_text.h, its guesses codes of
// the rules written in digits; throws std::invalid_argument when the text
// is not a well-formed tree.
StrategyTree parse_strategy_tree(std::string_view text, const Rules& rules = {});

// The tree as text, one line per decision, depth first with answers in
// ascending order, so that the same strategy is always written the same
// way; guesses written with `positions` digits.
std::string strategy_tree_text(const StrategyTree& tree, int positions);

}  // namespace abguess
