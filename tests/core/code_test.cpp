/*
 * Checks guess scoring, which counts 10 for each digit of the first code found in the same place
 * in the second and 1 for each found elsewhere, along with the test for which scores can occur and
 * the four-digit text of a code; codes are integers, so 123 stands for 0123.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/code.h"
#include "core/notation.h"

namespace abguess {
namespace {

struct ScoreCase {
  Code x;
  Code y;
  Score expected;
};

class ScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, GivesTenPerDigitInPlaceAndOnePerDigitElsewhere) {
  const ScoreCase c = GetParam();
  EXPECT_EQ(guess(c.x, c.y), c.expected) << c.x << " against " << c.y;
}

// For example, 1234 against 1243 gives 22: 1 and 2 are in place and 3 and 4 have swapped; 123
// against 1230 gives 4, since 0123 and 1230 share all four digits but none in place.
INSTANTIATE_TEST_SUITE_P(Codes, ScoreTest,
                         ::testing::Values(ScoreCase{1234, 1234, 40}, ScoreCase{1234, 4321, 4},
                                           ScoreCase{1234, 1243, 22}, ScoreCase{1234, 2135, 12},
                                           ScoreCase{1234, 5671, 1}, ScoreCase{123, 4567, 0},
                                           ScoreCase{1023, 123, 22}, ScoreCase{123, 1230, 4},
                                           ScoreCase{9876, 6789, 4}, ScoreCase{123, 132, 22}));

// With repeated digits, which no stored code has, each digit of the first
// code counts its first match in the second, so the order matters.
INSTANTIATE_TEST_SUITE_P(RepeatedDigits, ScoreTest,
                         ::testing::Values(ScoreCase{1111, 1234, 13}, ScoreCase{1234, 1111, 10},
                                           ScoreCase{1122, 2211, 4}, ScoreCase{0, 123, 13}));

TEST(ScoreTest, DoesNotDependOnOrderForCodesOfDifferentDigits) {
  const Code codes[] = {123, 1234, 4321, 9876, 5678, 1023, 3012, 8765, 4902};
  for (const Code x : codes) {
    for (const Code y : codes) EXPECT_EQ(guess(x, y), guess(y, x)) << x << ", " << y;
  }
}

// A score v is read as v / 10 in place and v % 10 elsewhere; of the 15 pairs whose sum is at most
// 4, only 3 in place with 1 elsewhere cannot occur, which leaves 14.
TEST(PossibleScoreTest, AcceptsExactlyTheFourteenValues) {
  int accepted = 0;
  for (Score v = -50; v <= 100; ++v) {
    const bool possible = is_possible_score(v);
    accepted += possible ? 1 : 0;
    const int a = v / 10;
    const int b = v % 10;
    const bool by_rule = v >= 0 && a + b <= 4 && !(a == 3 && b == 1) && !(a == 4 && b != 0);
    EXPECT_EQ(possible, by_rule) << v;
  }
  EXPECT_EQ(accepted, 14);
}

// The returned buffer is read with data() as a terminated string, padded with a leading 0 to four
// characters.
TEST(CodeTextTest, ShowsFourDigitsWithTheLeadingZero) {
  EXPECT_EQ(std::string(code_text(123).data()), "0123");
  EXPECT_EQ(std::string(code_text(9876).data()), "9876");
  EXPECT_EQ(std::string(code_text(1023).data()), "1023");
}

}  // namespace
}  // namespace abguess
