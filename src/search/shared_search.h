// The exact cost of one large set, searched by several threads at once.
//
// Nearly all the work of costing a large set is showing that none of its
// guesses beats the best one, and each guess is refuted on its own.  So the
// guesses at the top are shared out among the threads, each with a search
// of its own, all cutting against the least cost any of them has found so
// far.  Afterwards the helpers' memories are merged into the first search's:
// what they proved then serves later questions, the guess shown
// (SetSearch::first_best_guess) and, for a search cut short, its bounds.
//
// One SharedSearch belongs to one caller; it runs its helper threads only
// inside solve().
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "search/set_search.h"

namespace abguess {

class SharedSearch {
 public:
  // Sets smaller than this are searched on one thread (see the .cpp).
  static const int SHARED_FROM;

  // `threads` searches (at least one) of the same game and objective,
  // sharing sets of at least `shared_from` codes.
  SharedSearch(const SearchGame& game, Objective objective, int threads, int shared_from = SHARED_FROM);

  // The caller's own search, holding everything any thread found.
  SetSearch& main() { return *searches_.front(); }
  int threads() const { return static_cast<int>(searches_.size()); }
  // Rows of answers its searches have worked out so far.
  std::uint64_t rows_made() const;

  // The least cost of `set`, as SetSearch::solve with no budget; throws
  // SearchInterrupted past the deadline, with what was proven merged.
  int solve(const CodeIndex* set, int n, std::vector<int>& history);

  void set_deadline(std::optional<SetSearch::Clock::time_point> deadline);
  void set_memory_limit(std::size_t entries);
  // Every search keeps the limit on guesses (SetSearch::set_max_guesses).
  void set_max_guesses(std::optional<int> limit);

 private:
  void merge_helpers();

  std::vector<std::unique_ptr<SetSearch>> searches_;
  int shared_from_;
};

}  // namespace abguess
