// The honest adversary: a host that fixes no secret and answers each guess
// with the answer that keeps the most codes possible (ties: the smaller
// 10 * A + B).  Every answer is true of some code, so it never cheats; the
// code the player finally names is the secret.
//
// Against it every guess has one outcome, so a position has an exact value:
// par(S), the fewest guesses that surely finish from the codes S still
// possible, the last guess being answered 4A 0B (1 for a single code, which
// must still be guessed).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "analysis/figure.h"
#include "analysis/rows.h"
#include "core/rules.h"

namespace abguess {

// The answer the adversary gives to g when `set` (not empty) of the rules'
// codes is possible.
Score evil_answer(const CodeSet& set, Code g, const Rules& rules = {});
// The same answer worked out from the scores alone, with no table of
// answers: what rules too large for the search's table use.
Score evil_answer_by_scores(const CodeSet& set, Code g, const Rules& rules);

// A lower bound on par() that knows only the size of the set: a guess's
// answers split the codes other than it into at most 13 parts, and the
// adversary keeps the largest.
int par_lower_bound(int codes);

struct ParValue {
  int par = 0;      // guesses that surely finish with `guess`: the par when proven
  Code guess = 0;   // a guess reaching `par`
  int lower = 0;    // proven: no guess finishes surely in fewer
  bool proven() const { return par == lower; }
};

// The par of the whole game, and of what every first guess leaves (the
// adversary answers any first guess 0A 1B, keeping 1440 codes): worked out
// by `abguess-solve --par` (a few seconds) and known from the start, so a
// hint at the first two guesses is instant.
inline constexpr int WHOLE_GAME_PAR = 7;
inline constexpr int PAR_AFTER_FIRST_GUESS = 6;
// A guess reaching it after 0123 answered 0A 1B; relabelled for any other
// first guess.
inline constexpr Code BEST_AFTER_0123 = 1456;

class ParSearch {
 public:
  using Clock = std::chrono::steady_clock;
  // Sets remembered at most, by default: a long session asks about many
  // positions, and each set remembered takes most of a kilobyte.
  static constexpr std::size_t DEFAULT_MEMORY_LIMIT = 20000;

  // With `use_known_pars` false every par is searched, the first two too;
  // the known pars are the classic game's.  The rules must pass
  // search_limit_problem().
  explicit ParSearch(bool use_known_pars = true, const Rules& rules = {});
  ~ParSearch();
  ParSearch(const ParSearch&) = delete;
  ParSearch& operator=(const ParSearch&) = delete;

  // par() of the codes that fit `rows`, which must not be none, with a guess
  // reaching it.  What is solved is remembered for later questions.  Past
  // the deadline the search stops: then `par` is what a quick strategy
  // reaches and `lower` what was proven, and both are true.
  ParValue par(std::span<const Row> rows, std::optional<Clock::time_point> deadline = std::nullopt);
  // Guesses that surely finish after guessing g at the codes fitting `rows`:
  // 1 when g is the only code left, else 1 + par() of what the adversary
  // keeps; `total` is reached, `lower` proven.
  Figure par_with(std::span<const Row> rows, Code g, std::optional<Clock::time_point> deadline = std::nullopt);

  const Rules& rules() const { return rules_; }

  // Sets remembered now, and the limit past which the least useful go.
  std::size_t memory_entries() const;
  void set_memory_limit(std::size_t entries);

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
  Rules rules_;
  bool use_known_pars_;
};

}  // namespace abguess
