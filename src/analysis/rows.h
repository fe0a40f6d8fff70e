// The rows of a game in which the player guesses: each row a guess and the
// answer it got.  Which codes fit them, and when they cannot all be true,
// which of them to check.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/code.h"
#include "core/code_set.h"
#include "core/row.h"
#include "core/rules.h"
#include "search/search_game.h"
#include "core/store.h"

namespace abguess {

// The codes of the rules that fit a row, or every row (all codes for none).
CodeSet codes_fitting(const Row& row, const Rules& rules = {});
CodeSet codes_fitting(std::span<const Row> rows, const Rules& rules = {});

// The codes of a set as the search numbers them (the same ascending order).
std::vector<CodeIndex> indices_in(const CodeSet& set);
// The rows' guesses, each once, as the search numbers them: relabellings
// that keep every one of them keep the set the rows leave.
std::vector<int> guesses_of(std::span<const Row> rows, const Rules& rules = {});

// Rows that cannot all hold: which to check, and what dropping them leaves.
// Every row counts in every figure.
struct Conflict {
  // The fewest rows that no code fits together, numbered from 1, ascending.
  // When the rows are so many that trying every choice would take long,
  // they are still a conflict none of whose rows can be left out.
  std::vector<int> rows;
  // For each of `rows`, how many codes fit every other row given: which
  // row to check first.
  std::vector<int> codes_without;
  // The fewest rows whose dropping leaves some code (a single row of
  // `rows` when one will do), numbered from 1, and the codes then left.
  std::vector<int> fewest_dropped;
  int codes_after_dropping = 0;

  bool operator==(const Conflict&) const = default;
};

// Nothing when some code fits every row.  The row at index `kept`, if
// given, is never offered for dropping: a row just typed, checked against
// the rows that stand, is typed again rather than dropped.
std::optional<Conflict> find_conflict(std::span<const Row> rows, const Rules& rules = {},
                                      std::optional<std::size_t> kept = std::nullopt);

}  // namespace abguess
