// A strategy file as abguess-solve --out writes it and abguess --strategy
// FILE reads it: comment lines that name the rules and the objective, then
// the tree of decisions in the text form of strategy_text.h.
//
//     # A strategy of least total guesses for the A/B game, objective guessed.
//     # Each line: the answers so far, then the next guess. Total 5625 over 1296 secrets.
//     # Rules: 4 positions, 6 symbols, repeats.
//     # Written by: abguess-solve --objective guessed --positions 4 --symbols 6 --repeats --out FILE
//     : 0011
//
// A strategy kept within a limit on guesses says so in a line of its own,
// "# Limit: every secret within 5 guesses.", which a reader checks against
// the tree.
//     ...
#pragma once

#include <cstdint>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>

#include "core/objective.h"
#include "core/rules.h"
#include "solver/strategy_tree.h"

namespace abguess {

struct StrategyFile {
  Rules rules;
  Objective objective = Objective::Named;
  StrategyTree tree;
  // The limit the strategy was searched under, which it keeps; nothing:
  // it was searched with none.
  std::optional<int> max_guesses = std::nullopt;
};

// The most guesses the tree takes for any secret, counted by the
// objective's rule (named: until one code is left; guessed: until the code
// is answered exactly).  The tree must cover every game.
int worst_case_guesses(const StrategyTree& tree, const Rules& rules, Objective objective);

// How a strategy was kept within a limit on guesses, for its header.
struct GuessLimitNote {
  int max_guesses = 0;
  // The limit is the least worst case, proven (abguess-solve --objective
  // worst): the file says so, and the command that wrote it.
  bool least_worst_case = false;
};

// What a search cut short proved, for the header of the strategy it wrote:
// no strategy totals less than `lower_bound`; `seconds` is its --time.
struct CutShort {
  std::int64_t lower_bound = 0;
  double seconds = 0;
};

// The comment lines that open a file: what it is, its total, its rules and
// the command that writes it again.  A strategy from a search cut short
// says so, with the bound it proved.
std::string strategy_file_header(const Rules& rules, Objective objective, std::int64_t total,
                                 const std::optional<CutShort>& cut_short = std::nullopt,
                                 const std::optional<GuessLimitNote>& limit = std::nullopt);

// The file's text as a strategy, checked: its rules and objective named,
// a well-formed tree of codes of those rules, and a decision after every
// answer that leaves two or more codes, and a limit it names kept.  Throws
// std::invalid_argument with the reason when it is not.
StrategyFile parse_strategy_file(std::string_view text);

// The same check of a tree against its rules alone: every honest game
// reaches a decision until one code is left.
void check_covers_every_game(const StrategyTree& tree, const Rules& rules);

}  // namespace abguess
