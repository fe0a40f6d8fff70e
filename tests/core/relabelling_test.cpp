// Relabellings: the one way the program maps codes onto codes that every
// answer treats alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/relabelling.h"
#include "core/rules.h"

namespace abguess {
namespace {

// How many times each symbol appears, sorted: two codes have the same shape
// when these agree.
std::array<int, MOST_SYMBOLS> shape_of(const Rules& rules, Code code) {
  std::array<int, MOST_SYMBOLS> counts{};
  for (int p = 0; p < rules.positions; ++p) ++counts[static_cast<std::size_t>(symbol_at(rules, code, p))];
  std::sort(counts.begin(), counts.end());
  return counts;
}

struct RelabellingCase {
  Rules rules;
  std::vector<Code> from;
};

class RelabellingTest : public ::testing::TestWithParam<RelabellingCase> {};

// Found exactly when the two codes have the same shape; it makes the one of
// the other, keeps every answer, stays within the rules, and undoes and
// composes as maps do.
TEST_P(RelabellingTest, KeepsEveryAnswerAndNeedsTheSameShape) {
  const auto& [rules, froms] = GetParam();
  const std::vector<Code> codes = all_codes(rules);
  const std::size_t step = codes.size() / 150 + 1;
  for (const Code from : froms) {
    ASSERT_TRUE(is_code(rules, from)) << from;
    for (std::size_t t = 0; t < codes.size(); t += step) {
      const Code to = codes[t];
      const auto relabelling = Relabelling::between(rules, from, to);
      ASSERT_EQ(relabelling.has_value(), shape_of(rules, from) == shape_of(rules, to)) << from << " to " << to;
      if (!relabelling) continue;
      ASSERT_EQ(relabelling->apply(rules, from), to);
      const Relabelling back = relabelling->inverse();
      ASSERT_EQ(back.apply(rules, to), from);
      ASSERT_EQ(back.after(*relabelling), Relabelling{});
      for (std::size_t i = 0; i < codes.size(); i += step * 3 + 1) {
        const Code x = codes[i];
        const Code y = codes[(i * 7 + t) % codes.size()];
        const Code x_image = relabelling->apply(rules, x);
        ASSERT_TRUE(is_code(rules, x_image)) << x << " to " << x_image;
        ASSERT_EQ(score(rules, x_image, relabelling->apply(rules, y)), score(rules, x, y));
        ASSERT_EQ(relabelling->after(back).apply(rules, x_image), x_image);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, RelabellingTest,
                         ::testing::Values(RelabellingCase{MASTERMIND_RULES, {11, 1234, 1122, 5, 5555, 1213}},
                                           RelabellingCase{Rules{}, {123, 9876, 5031}},
                                           RelabellingCase{Rules{5, 8, true}, {12345, 11223, 77777, 10101}},
                                           RelabellingCase{Rules{5, 10, false}, {1234, 98765, 40213}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace abguess
