// The figures of a report as the player reads them: they add up as shown.
#include <gtest/gtest.h>

#include <string>

#include "text/report_format.h"
#include "analysis/review.h"

namespace abguess {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

RowGrade graded(int codes, Figure yours, Figure best) {
  RowGrade grade;
  grade.row = {4567, 1};
  grade.codes_before = codes;
  grade.codes_after = 10;
  grade.yours = yours;
  grade.best = best;
  grade.best_guess = 1456;
  return grade;
}

// 4.634 and 4.396 are shown as 4.63 and 4.40: the loss shown is their
// difference, 0.23, not the 0.24 the unrounded figures give.
TEST(ReportFormat, ALossIsTheDifferenceOfTheFiguresShown) {
  const std::string line = grade_line(2, graded(1000, {4634, 4634}, {4396, 4396}));
  EXPECT_TRUE(contains(line, "4.63 guesses on average from this guess on, 4.40 from the best guess")) << line;
  EXPECT_TRUE(contains(line, ": 0.23 guesses lost (proven).")) << line;
}

TEST(ReportFormat, RangesAreShownAsRangesInOneStyle) {
  const std::string line = grade_line(3, graded(100, {442, 426}, {431, 425}));
  EXPECT_TRUE(contains(line, "between 4.26 and 4.42 guesses on average from this guess on, between 4.25 and 4.31")) << line;
  EXPECT_TRUE(contains(line, "between 0.00 and 0.17 guesses lost (not proven in the time given).")) << line;
}

// The review's sum is the sum of the losses shown on its lines.
TEST(ReportFormat, TheReviewAddsUpAsShown) {
  Review review;
  ReviewLine first;
  first.grade = graded(1000, {4634, 4634}, {4396, 4396});
  ReviewLine second;
  second.grade = graded(3, {10, 10}, {8, 8});  // 3.33 against 2.67: 0.66 shown, 0.67 exactly
  ReviewLine taken;
  taken.grade.row = {1289, 1};
  taken.taken_back = true;
  review.lines = {first, second, taken};
  review.best_from_first = {26274, 26274};
  review.codes = CODE_COUNT;
  const std::vector<std::string> lines = review_lines(review, true, 3);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  EXPECT_TRUE(contains(text, ": 0.23 guesses lost\n")) << text;
  EXPECT_TRUE(contains(text, "3.33 against 2.67 with 1456: 0.66 guesses lost\n")) << text;
  EXPECT_TRUE(contains(text, "3. 1289 0A1B, taken back: 1.00 guesses lost\n")) << text;
  EXPECT_TRUE(contains(text, "In all: 1.89 guesses lost (proven).")) << text;
}

}  // namespace
}  // namespace abguess
