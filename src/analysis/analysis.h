// The exact analysis of any position of the player who guesses.
//
// For the set S of codes that fit the rows so far, total(S) is the least
// total, over the codes of S, of the guesses still needed (any code may be
// guessed); total(S) / |S| is the expected number of guesses left with
// best play.  A particular guess g costs
//     total_g(S) = |S| + the sum of total() over the parts g's answers split S into,
// the part answered exactly costing nothing more.  The guesses with
// total_g(S) = total(S) are the best; a guess loses
// (total_g(S) - total(S)) / |S| guesses.
//
// Positions after one or two rows are looked up in the compiled-in table of
// early positions; later ones are searched, with what was searched before
// remembered for the rest of the session.  A search that runs past its
// deadline gives the best strategy it can build quickly and the lower bound
// it proved: a figure is marked proven only when the two meet.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/code.h"
#include "analysis/figure.h"
#include "analysis/rows.h"
#include "core/rules.h"
#include "search/set_search.h"
#include "search/split_scan.h"

namespace abguess {

struct NextGuess {
  Code guess = 0;
  Figure figure;  // total of the codes left with best play from here
  int worst = 0;  // guesses the strategy found needs at worst
};

// How good a row's guess was, at the position before it.
struct RowGrade {
  Row row;
  int codes_before = 0;
  int codes_after = 0;
  Figure best;        // total(S) before the row
  Figure yours;       // total_g(S) for the row's guess
  Code best_guess = 0;  // a guess reaching `best`
};

// Guesses lost by a row's guess, in all over the codes before it: as few
// as they may be and as many, equal when both figures are proven.
struct GuessesLost {
  int least = 0;
  int most = 0;
};
GuessesLost guesses_lost(const RowGrade& grade);

// Figures at or past this are of positions that no strategy finishes
// within the limit on guesses (or, not proven, for which none was found
// in the time given).
inline constexpr int PAST_LIMIT = BEYOND_LIMIT;
inline bool past_limit(int total) { return total >= PAST_LIMIT; }

// Within how many more guesses every code left surely is found, by the
// objective's rule, starting with `guess`; `fewest` when no fewer do it
// (proven), else fewer were not ruled out within the work allowed.
struct SureFinish {
  int more = 0;
  Code guess = 0;
  bool fewest = false;
};

// A position's standing against a limit on guesses.
struct LimitStanding {
  int max_guesses = 0;
  int guesses_made = 0;  // the rows so far
  // Some strategy still finishes every code left within the limit: proven
  // either way when `settled`, else not worked out in the time given.
  bool sure = true;
  bool settled = true;
  // The row whose guess lost the guarantee (numbered from 1): before it
  // some strategy kept the limit, after it and every row since none does.
  // Nothing when the limit still holds, or when it held at no position.
  std::optional<int> lost_at_row;
};

struct Report {
  Objective objective = Objective::Guessed;
  std::vector<Code> codes;  // the codes left, ascending
  bool solved = false;      // a row was answered exactly (4A 0B): the code is found
  // Nothing when solved, or when the objective is named and one code is left.
  std::optional<NextGuess> best;
  // Within how many more guesses the codes left surely are found; nothing
  // when there is nothing to guess, or it was not worked out in time.
  std::optional<SureFinish> sure;
  // Under a limit on guesses: whether it still holds.  Then `best` and
  // each row's figures are of the strategies that keep it, and `best` is
  // nothing once none does.
  std::optional<LimitStanding> limit;
  std::vector<RowGrade> rows;
  // When no code fits every row: which rows to check.  Then no code is
  // left, and `rows` grades the rows before the first that no code fits
  // together with those before it.
  std::optional<Conflict> conflict;
};

// Asked of rows that no code fits: there is nothing to guess.
struct NoCodeFits : std::invalid_argument {
  NoCodeFits();
};

class Analysis {
 public:
  using Clock = std::chrono::steady_clock;
  // Sets the search remembers at most, about 70 bytes each: a session
  // through any number of positions stays within some tens of megabytes.
  static constexpr std::size_t MEMORY_LIMIT = 200000;

  // The rules must pass search_limit_problem().  A large set is searched
  // by `threads` threads; what is shown does not depend on how many.
  //
  // Under `max_guesses`, every figure is of the strategies that find every
  // code within that many guesses in all, the rows' guesses included,
  // counted by the objective's rule; a position no such strategy finishes
  // gets figures at PAST_LIMIT.
  explicit Analysis(Objective objective, const Rules& rules = {}, int threads = 1,
                    std::optional<int> max_guesses = std::nullopt);
  ~Analysis();
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;

  Objective objective() const;
  const Rules& rules() const;
  std::optional<int> max_guesses() const;
  // Sets remembered now.
  std::size_t memory_entries() const;
  // Rows of answers its searches have worked out so far: each costs a pass
  // over every code of the game.
  std::uint64_t rows_made() const;

  // total(S) for the codes fitting `rows`, with a guess reaching it and its
  // worst case.  These three throw NoCodeFits when no code fits the rows.
  NextGuess best_guess(std::span<const Row> rows, Clock::time_point deadline);
  // total_g(S) for the codes fitting `rows`.
  Figure guess_total(std::span<const Row> rows, Code g, Clock::time_point deadline);
  // The grade of `row`'s guess at the position after `before`.
  RowGrade grade(std::span<const Row> before, const Row& row, Clock::time_point deadline);

  // Everything about the position the rows reach, as abguess-hint shows it:
  // each row's grade and the best next guess, all by `deadline` (and the
  // fallback's time after it).
  Report report(std::span<const Row> rows, Clock::time_point deadline);
  Report report(std::span<const Row> rows, Clock::duration budget) { return report(rows, Clock::now() + budget); }
  // Within how many more guesses the codes fitting `rows` surely are
  // found, and with which guess: the fewest, when proven within a fixed
  // amount of work (the same on every machine), else the worst case of a
  // strategy found.  Nothing when nothing is left to guess.
  std::optional<SureFinish> sure_finish(std::span<const Row> rows, Clock::time_point deadline);

  // The same without grading the rows: the codes left and the best next guess.
  Report position(std::span<const Row> rows, Clock::time_point deadline);
  Report position(std::span<const Row> rows, Clock::duration budget) { return position(rows, Clock::now() + budget); }

 private:
  // Under a limit: the last row after which no strategy keeps it, when one
  // did before it; nothing when no row lost it, or past `deadline`.
  std::optional<int> row_that_lost_limit(std::span<const Row> rows, Clock::time_point deadline);

  class Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace abguess
