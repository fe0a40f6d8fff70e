// The strategy a search out of time can still give, within a time of its
// own: an honest total to show beside the lower bound it proved.
//
// At each set it takes, in order of preference: the guess the search
// remembers as best, when it solved the set; while time lasts, the guess
// whose split the size bounds weigh best among every guess; past that
// time, the finest split among a few of the set's own codes, each split
// counted directly.  The last needs no table of answers and a few passes
// over the set per node, so the whole strategy costs about as much as
// reading every code once per guess it needs: it finishes quickly however
// large the set, and its total is what the strategy described reaches.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/search_game.h"
#include "search/set_search.h"
#include "solver/strategy_tree.h"

namespace abguess {

struct QuickStrategyResult {
  int total = 0;        // reached by the strategy described
  int first_guess = -1;
  int worst = 0;        // guesses it needs at worst
  std::int32_t node = StrategyTree::NO_NODE;  // its first decision, when written
};

class QuickStrategy {
 public:
  using Clock = std::chrono::steady_clock;

  // Weighs every guess at a set until `full_scans_until`, a few of its own
  // codes after it.  A scan of every guess that the search's own deadline
  // interrupts counts as out of time too.
  QuickStrategy(SetSearch& search, Clock::time_point full_scans_until);

  // The strategy for `set` after `history` (the guesses that led to it),
  // its decisions written into `out` when given.
  QuickStrategyResult of(const CodeIndex* set, int n, std::vector<int>& history, StrategyTree* out = nullptr);

 private:
  int choose(const CodeIndex* set, int n, const std::vector<int>& history);
  int finest_own_code(const CodeIndex* set, int n) const;
  // The best guess at a small set by exact search, within the time for
  // full scans; nothing when that ran out.
  std::optional<int> solved_exactly(const CodeIndex* set, int n, const std::vector<int>& history);

  SetSearch& search_;
  const SearchGame& game_;
  Clock::time_point full_scans_until_;
};

}  // namespace abguess
