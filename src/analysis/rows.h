// The rows of a game in which the player guesses: each row a guess and the
// answer it got.  Which codes fit them, and when they cannot all be true,
// which of them to check.
#pragma once

#include <bitset>
#include <span>
#include <vector>

#include "code.h"
#include "code_set.h"
#include "row.h"
#include "rules.h"
#include "search_game.h"
#include "store.h"

namespace abguess {

// The codes of the rules that fit a row, or every row (all codes for none).
CodeSet codes_fitting(const Row& row, const Rules& rules = {});
CodeSet codes_fitting(std::span<const Row> rows, const Rules& rules = {});

// The codes of a set as the search numbers them (the same ascending order).
std::vector<CodeIndex> indices_in(const CodeSet& set);
// The rows' guesses, each once, as the search numbers them: relabellings
// that keep every one of them keep the set the rows leave.
std::vector<int> guesses_of(std::span<const Row> rows, const Rules& rules = {});

// For each row numbered in `numbers` (from 1), how many codes fit `rows`
// without that row alone: which row of a conflict to check first.
std::vector<int> codes_without_each(std::span<const Row> rows, const std::vector<int>& numbers,
                                    const Rules& rules = {});

// When no code fits every one of `earlier` together with `last`: the fewest
// of the earlier rows (positions in `earlier`, ascending) that no code fits
// together with `last`.  Empty when some code fits them all.  When the
// rows are so many that trying every choice would take long, the rows named
// are still a conflict none of whose rows can be left out.
std::vector<int> conflicting_rows(std::span<const Row> earlier, const Row& last, const Rules& rules = {});

}  // namespace abguess
