// The exact search for a whole strategy of least total guesses, from a
// given first guess: the cost of every first answer's set (see set_search.h
// for how a set is searched), both cores sharing the second guesses, and
// the strategy written out deterministically.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <cstdint>
#include <functional>
#include <vector>

#include "search/search_game.h"
#include "search/set_search.h"
#include "search/split_scan.h"
#include "core/tally.h"

namespace abguess {

// Plays the strategy against every secret, counting guesses by the
// objective's rule; throws std::logic_error if it fails to find one (a
// missing decision, or an ambiguity left unresolved).
GuessTally count_guesses(const SearchGame& game, const StrategyTree& strategy, Objective objective);

struct SearchReport {
  std::int64_t total = 0;        // least total over every secret, or when cut short the best found
  std::int64_t lower_bound = 0;  // what no strategy beats: equal to total when proven
  StrategyTree strategy;         // a strategy reaching total
  std::uint64_t positions = 0;   // sets searched (not answered from memory)
  // False when a limit on guesses was given and no strategy finishes
  // every secret within it: proven, and nothing else in the report counts.
  bool within_limit = true;
  // Then the fewest guesses that do surely finish; nothing when even
  // MOST_GUESSES_LIMIT is too few.
  std::optional<int> fewest_guesses;

  bool proven() const { return lower_bound == total; }
};

struct SearchOptions {
  int threads = 1;
  // Called now and then from the searching threads with the share of the
  // first guess's answers that are solved, 0 to 1.
  std::function<void(double)> progress;
  // When given, the search stops once it has passed, or once *stop is
  // true, and reports the best strategy found by then with the bound it
  // proved.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  const std::atomic<bool>* stop = nullptr;
  // How long the strategy built for what the search left unsolved may
  // still weigh every guess at a set, past the deadline.
  std::chrono::steady_clock::duration fallback_time = FALLBACK_TIME;
  // For a search meant to be cut short (abguess-solve --time): the
  // deadline is spent on the best strategy it can find, the first guesses
  // most promising first, each with a share of the time and half of that
  // kept for the strategy of what is left unsolved.  Otherwise every first
  // guess is searched in order against the one deadline, as a search that
  // must prove its result within it.
  bool spend_time_on_best_found = false;
  // Told of each first guess's result as the search of every first guess
  // goes on: its index, and its report without the strategy.
  std::function<void(int first, const SearchReport&)> first_done;
  // Every strategy must finish every secret within this many guesses,
  // counted by the objective's rule; nothing: no limit.
  std::optional<int> max_guesses;
  // Under max_guesses, of the strategies of least total the one written
  // leaves the fewest secrets to the last guess the limit allows (for
  // the first guess given; across first guesses, the first of least
  // total is kept).
  bool fewest_at_last = false;
};

// One first guess of each kind that relabelling tells apart, ascending:
// without repeats the first code alone, with repeats one of each pattern.
std::vector<int> canonical_first_guesses(const SearchGame& game);

// Least total over every secret, starting with the guess `first`.
SearchReport search_optimal(const SearchGame& game, Objective objective, int first,
                            const SearchOptions& options = {});

// Least total over every secret and every first guess.  Without repeats
// every first guess is the first code relabelled, so that one is searched;
// with repeats one first guess of each pattern (1111, 1112, 1122, 1123,
// 1234 for four positions) is, and the first that reaches the least wins.
SearchReport search_optimal(const SearchGame& game, Objective objective, const SearchOptions& options = {});

// The fewest guesses within which some strategy finishes every secret,
// counted by the objective's rule; nothing when even MOST_GUESSES_LIMIT
// is too few.  Throws SearchInterrupted past the deadline or at *stop.
std::optional<int> least_worst_case(const SearchGame& game, Objective objective,
                                    std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
                                    const std::atomic<bool>* stop = nullptr);

}  // namespace abguess
