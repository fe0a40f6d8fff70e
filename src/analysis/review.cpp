#include "review.h"

#include <algorithm>

namespace abguess {

namespace {

bool hinted_at(const std::vector<bool>& hinted, std::size_t k) { return k < hinted.size() && hinted[k]; }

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
    line.grade = analysis.grade(rows.first(k), rows[k], std::chrono::steady_clock::now() + budget);
    line.hinted = hinted_at(hinted, k);
    const RowGrade& g = line.grade;
    const double n = g.codes_before;
    line.lost_least = std::max(0, g.yours.lower - g.best.total) / n;
    line.lost_most = (g.yours.total - g.best.lower) / n;
    review.lines.push_back(line);
  }
  add_up(review);
  if (!rows.empty()) {
    review.best_from_first =
        analysis.guess_total({}, rows.front().guess, std::chrono::steady_clock::now() + budget);
    review.codes = CODE_COUNT;
  }
  return review;
}

Review review_adversary_game(std::span<const Row> rows, const std::vector<bool>& hinted, ParSearch& pars) {
  Review review;
  review.adversary = true;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::span<const Row> before = rows.first(k);
    const ParValue best = pars.par(before);
    const int yours = pars.par_with(before, rows[k].guess);
    ReviewLine line;
    line.grade.row = rows[k];
    line.grade.codes_before = static_cast<int>(codes_fitting(before).count());
    line.grade.codes_after = static_cast<int>(codes_fitting(rows.first(k + 1)).count());
    line.grade.best = {best.par, best.par};
    line.grade.yours = {yours, yours};
    line.grade.best_guess = yours <= best.par ? rows[k].guess : best.guess;
    line.hinted = hinted_at(hinted, k);
    line.lost_least = line.lost_most = yours - best.par;
    review.lines.push_back(line);
  }
  add_up(review);
  if (!rows.empty()) {
    const int par = pars.par_with({}, rows.front().guess);
    review.best_from_first = {par, par};
  }
  return review;
}

}  // namespace abguess
