// The review after a game of abguess-play: every guess against the best
// one, in guesses lost.
//
// Against a fixed secret the figures are expected guesses left (the
// analysis of each position); against the adversary, every guess having one
// outcome, they are pars: the guesses that surely finish with the player's
// guess against the par of the position.
#pragma once

#include <chrono>
#include <span>
#include <vector>

#include "analysis/adversary.h"
#include "analysis/analysis.h"

namespace abguess {

// A guess as it was played: the rows that stood before it, the guess with
// its answer, whether a hint was asked for first, and whether it was taken
// back afterwards.  A guess taken back was still answered, so it counts.
struct PlayedGuess {
  std::vector<Row> before;
  Row row;
  bool hinted = false;
  bool taken_back = false;
};

// The guesses of a game played straight through, none taken back;
// `hinted[k]`: a hint was asked for before row k.
std::vector<PlayedGuess> played_straight(std::span<const Row> rows, const std::vector<bool>& hinted = {});

struct ReviewLine {
  // Against a secret: totals over the codes before the row.  Against the
  // adversary: pars.
  RowGrade grade;
  bool hinted = false;      // a hint was asked for before this guess
  bool taken_back = false;  // it cost a whole guess and left the position as it was
  // Guesses lost by this guess; a range when a figure is not proven.
  double lost_least = 0;
  double lost_most = 0;
};

struct Review {
  bool adversary = false;
  std::vector<ReviewLine> lines;
  double lost_least = 0;  // guesses lost in all
  double lost_most = 0;
  bool proven() const { return lost_least == lost_most; }
  // What best play needs from the player's first guess on: the mean over
  // every secret (against a secret), or the par (against the adversary).
  Figure best_from_first;
  int codes = 1;  // what best_from_first is a total over
};

// Every figure searched by `deadline`, the review being one answer; one not
// proven by then is a range.
Review review_game(std::span<const PlayedGuess> played, Analysis& analysis,
                   std::chrono::steady_clock::time_point deadline);
Review review_adversary_game(std::span<const PlayedGuess> played, ParSearch& pars,
                             std::chrono::steady_clock::time_point deadline);

}  // namespace abguess
