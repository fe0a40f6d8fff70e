// The referee of the exact search: the plain definition of a set's cost,
// evaluated over every guess and every set with no bound, no ordering and
// no symmetry.  Remembering each set's cost changes nothing it computes.
// Fast enough for small games only.
#pragma once

#include <cstdint>
#include <vector>

#include "search/search.h"
#include "search/search_game.h"

namespace abguess::testing {

// Least total over every secret, starting with the first code as the guess.
std::int64_t plain_least_total(const SearchGame& game, Objective objective);
// The same, any code being the first guess.
std::int64_t plain_least_total_any_first(const SearchGame& game, Objective objective);

// cost(S) of any set of codes, and the cost of guessing g at it, by the
// same plain definition.
std::int64_t plain_set_cost(const SearchGame& game, Objective objective, const std::vector<int>& set);
std::int64_t plain_guess_cost(const SearchGame& game, Objective objective, const std::vector<int>& set, int g);

// Under a limit on guesses: the least total, any code being the first
// guess, over the strategies that finish every secret within `guesses`
// guesses (counted by the objective's rule); -1 when none does.
std::int64_t plain_least_total_within(const SearchGame& game, Objective objective, int guesses);
// The fewest guesses within which some strategy finishes every secret.
int plain_least_worst_case(const SearchGame& game, Objective objective);
// The same questions of any set of codes with `guesses` left: its least
// total, or guessing g first (-1 when it cannot finish); and the fewest
// guesses that surely finish it.
std::int64_t plain_set_cost_within(const SearchGame& game, Objective objective, const std::vector<int>& set,
                                   int guesses);
std::int64_t plain_guess_cost_within(const SearchGame& game, Objective objective, const std::vector<int>& set, int g,
                                     int guesses);
int plain_fewest_sure_guesses(const SearchGame& game, Objective objective, const std::vector<int>& set);
// Starting with the guess `first`, within `guesses` guesses: the least
// total, and of the strategies reaching it the fewest secrets that take
// all the guesses; {-1, -1} when none finishes.
std::pair<std::int64_t, std::int64_t> plain_fewest_at_last(const SearchGame& game, Objective objective, int first,
                                                           int guesses);

}  // namespace abguess::testing
