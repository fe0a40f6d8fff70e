/*
 * Grades each played guess in turn, against a secret through Analysis::grade and against the
 * adversary through the pars of a ParSearch, then adds up the guesses lost per line. Both paths
 * take the copied fields from line_of, the loss range from set_lost and the sums from add_up. Each
 * path ends with the figure for the player's first guess from the empty position.
 */
#include "analysis/review.h"

#include <algorithm>

namespace abguess {

namespace {

using Clock = std::chrono::steady_clock;

// Guesses lost, as few as they may be and as many: the guess's figure
// against the best, over `codes` codes.  A guess taken back spent a whole
// guess and left the position where it was.
void set_lost(ReviewLine& line, double codes) {
  // A taken-back guess costs exactly one guess whatever its grade says; the grade is not
  // consulted.
  if (line.taken_back) {
    line.lost_least = line.lost_most = 1;
    return;
  }
  const GuessesLost lost = guesses_lost(line.grade);
  // Dividing by the codes before the row turns totals into expected guesses per game: 12 guesses
  // lost over 6 codes is 2.
  line.lost_least = lost.least / codes;
  line.lost_most = lost.most / codes;
}

ReviewLine line_of(const PlayedGuess& played) {
  ReviewLine line;
  line.grade.row = played.row;
  line.hinted = played.hinted;
  line.taken_back = played.taken_back;
  return line;
}

void add_up(Review& review) {
  for (const ReviewLine& line : review.lines) {
    review.lost_least += line.lost_least;
    review.lost_most += line.lost_most;
  }
}

}  // namespace

std::vector<PlayedGuess> played_straight(std::span<const Row> rows, const std::vector<bool>& hinted) {
  std::vector<PlayedGuess> played;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Row k gets a copy of rows 0 to k-1 as its position; a hinted vector shorter than rows counts
    // the missing entries as not hinted.
    const std::span<const Row> before = rows.first(k);
    played.push_back({{before.begin(), before.end()}, rows[k], k < hinted.size() && hinted[k], false});
  }
  return played;
}

Review review_game(std::span<const PlayedGuess> played, Analysis& analysis, Clock::time_point deadline) {
  Review review;
  for (const PlayedGuess& guess : played) {
    ReviewLine line = line_of(guess);
    line.grade = analysis.grade(guess.before, guess.row, deadline);
    // Grades are totals over the codes before the row, so that count is the divisor.
    set_lost(line, line.grade.codes_before);
    review.lines.push_back(line);
  }
  add_up(review);
  if (!played.empty()) {
    review.best_from_first = analysis.guess_total({}, played.front().row.guess, deadline);
    review.codes = analysis.rules().code_count();
  }
  return review;
}

Review review_adversary_game(std::span<const PlayedGuess> played, ParSearch& pars, Clock::time_point deadline) {
  Review review;
  review.adversary = true;
  for (const PlayedGuess& guess : played) {
    ReviewLine line = line_of(guess);
    std::vector<Row> through = guess.before;
    through.push_back(guess.row);
    const ParValue best = pars.par(guess.before, deadline);
    const Figure yours = pars.par_with(guess.before, guess.row.guess, deadline);
    line.grade.codes_before = static_cast<int>(codes_fitting(guess.before, pars.rules()).count());
    line.grade.codes_after = static_cast<int>(codes_fitting(through, pars.rules()).count());
    line.grade.best = {best.par, best.lower};
    line.grade.yours = yours;
    // The player's guess is the best found when nothing found beats it.
    line.grade.best_guess = best.guess;
    // Ties go to the player's guess: when its par is no worse than the par found, it becomes the
    // best guess and best.total takes its figure.
    if (yours.total <= best.par) {
      line.grade.best.total = yours.total;
      line.grade.best_guess = guess.row.guess;
    }
    // Pars already count the guesses of one game, so nothing is divided.
    set_lost(line, 1);
    review.lines.push_back(line);
  }
  add_up(review);
  if (!played.empty()) review.best_from_first = pars.par_with({}, played.front().row.guess, deadline);
  return review;
}

}  // namespace abguess
