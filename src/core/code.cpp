/*
 * Scores one code against another digit by digit, and checks a number against the table of
 * possible scores.
 */
#include "core/code.h"

#include <algorithm>

namespace abguess {

Score guess(Code x, Code y) {
  std::array<int, CODE_DIGITS> a{};
  std::array<int, CODE_DIGITS> fa{};
  for (int position = CODE_DIGITS - 1; position >= 0; --position) {
    a[position] = digit_at(x, position);
    fa[position] = digit_at(y, position);
  }
  Score sum = 0;
  for (int i = 0; i < CODE_DIGITS; ++i) {
    for (int j = 0; j < CODE_DIGITS; ++j) {
      // Only the first equal digit of y counts: 1234 against 1111 matches 1 at position 0 once,
      // giving 10.
      if (a[i] == fa[j]) {
        sum += i == j ? 10 : 1;
        break;
      }
    }
  }
  return sum;
}

bool is_possible_score(std::int64_t v) {
  return std::find(POSSIBLE_SCORES.begin(), POSSIBLE_SCORES.end(), v) != POSSIBLE_SCORES.end();
}

}  // namespace abguess
