#include "review.h"

#include <algorithm>

namespace abguess {

namespace {

bool hinted_at(const std::vector<bool>& hinted, std::size_t k) { return k < hinted.size() && hinted[k]; }

// Guesses lost, as few as they may be and as many: the guess's figure
// against the best, each a range when not proven.
void set_lost(ReviewLine& line, double codes) {
  const RowGrade& g = line.grade;
  line.lost_least = std::max(0, g.yours.lower - g.best.total) / codes;
  line.lost_most = (g.yours.total - g.best.lower) / codes;
}

std::chrono::steady_clock::time_point after(std::chrono::steady_clock::duration budget) {
  return std::chrono::steady_clock::now() + budget;
}

void add_up(Review& review) {
  for (const ReviewLine& line : review.lines) {
    review.lost_least += line.lost_least;
    review.lost_most += line.lost_most;
  }
}

}  // namespace

Review review_game(std::span<const Row> rows, const std::vector<bool>& hinted, Analysis& analysis,
                   std::chrono::steady_clock::duration budget) {
  Review review;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    ReviewLine line;
    line.grade = analysis.grade(rows.first(k), rows[k], after(budget));
    line.hinted = hinted_at(hinted, k);
    set_lost(line, line.grade.codes_before);
    review.lines.push_back(line);
  }
  add_up(review);
  if (!rows.empty()) {
    review.best_from_first = analysis.guess_total({}, rows.front().guess, after(budget));
    review.codes = CODE_COUNT;
  }
  return review;
}

Review review_adversary_game(std::span<const Row> rows, const std::vector<bool>& hinted, ParSearch& pars,
                             std::chrono::steady_clock::duration budget) {
  Review review;
  review.adversary = true;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::span<const Row> before = rows.first(k);
    const ParValue best = pars.par(before, after(budget));
    const Figure yours = pars.par_with(before, rows[k].guess, after(budget));
    ReviewLine line;
    line.grade.row = rows[k];
    line.grade.codes_before = static_cast<int>(codes_fitting(before).count());
    line.grade.codes_after = static_cast<int>(codes_fitting(rows.first(k + 1)).count());
    line.grade.best = {best.par, best.lower};
    line.grade.yours = yours;
    // The player's guess is the best found when nothing found beats it.
    line.grade.best_guess = best.guess;
    if (yours.total <= best.par) {
      line.grade.best.total = yours.total;
      line.grade.best_guess = rows[k].guess;
    }
    line.hinted = hinted_at(hinted, k);
    set_lost(line, 1);
    review.lines.push_back(line);
  }
  add_up(review);
  if (!rows.empty()) review.best_from_first = pars.par_with({}, rows.front().guess, after(budget));
  return review;
}

}  // namespace abguess
