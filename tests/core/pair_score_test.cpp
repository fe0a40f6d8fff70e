// The fast path of scoring against the one definition, score(): every
// pair of a small game, and random pairs of the largest.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/pair_score.h"
#include "core/rules.h"

namespace abguess {
namespace {

// Checks every pair when codes squared fits in most_pairs, taking pair k as codes[k / size]
// against codes[k % size]; otherwise it checks most_pairs random pairs, seeded from the rules
// (positions × 100 + symbols, e.g. 508) so a failure repeats.
void expect_every_pair_scores_as_score(const Rules& rules, std::size_t most_pairs) {
  const PairScore pairs(rules);
  const std::vector<Code> codes = all_codes(rules);
  std::mt19937 random(rules.positions * 100 + rules.symbols);
  std::uniform_int_distribution<std::size_t> pick(0, codes.size() - 1);
  const bool every = codes.size() * codes.size() <= most_pairs;
  const std::size_t count = every ? codes.size() * codes.size() : most_pairs;
  for (std::size_t k = 0; k < count; ++k) {
    const Code x = every ? codes[k / codes.size()] : codes[pick(random)];
    const Code y = every ? codes[k % codes.size()] : codes[pick(random)];
    const int found = pairs.pair_class(pairs.prepare(x), pairs.prepare(y));
    // Both directions of the class mapping are checked, so a class must stand for exactly one
    // score.
    ASSERT_EQ(PairScore::score_of_class(found), score(rules, x, y)) << x << " " << y;
    ASSERT_EQ(PairScore::class_of_score(score(rules, x, y)), found) << x << " " << y;
  }
}

TEST(PairScore, ScoresEveryPairAsScoreDoes) {
  // The list mixes repeats and no repeats; a game as small as Rules{1, 2, false} is checked pair
  // by pair, and larger ones only by the 200000 sampled pairs.
  for (const Rules rules : {Rules{}, MASTERMIND_RULES, Rules{1, 2, false}, Rules{3, 4, true}, Rules{5, 8, true},
                            Rules{5, 10, false}, Rules{6, 10, true}, Rules{6, 2, true}, Rules{6, 6, false}}) {
    expect_every_pair_scores_as_score(rules, 200000);
  }
}

}  // namespace
}  // namespace abguess
