// The search under a limit on guesses against its referees: a plain
// exhaustive search with the limit on small games, and the published
// figures of the board game and of Bulls and Cows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "reference_search.h"
#include "search/search.h"
#include "search/search_game.h"
#include "search/set_search.h"

namespace abguess {
namespace {

struct LimitCase {
  int positions;
  int symbols;
  bool repeats;
  Objective objective;
};

std::string limit_case_name(const ::testing::TestParamInfo<LimitCase>& info) {
  const LimitCase& c = info.param;
  return std::to_string(c.positions) + "of" + std::to_string(c.symbols) + (c.repeats ? "Repeats" : "") +
         (c.objective == Objective::Named ? "Named" : "Guessed");
}

SearchReport search_within(const SearchGame& game, Objective objective, int guesses) {
  SearchOptions options;
  options.threads = 2;
  options.max_guesses = guesses;
  return search_optimal(game, objective, options);
}

// The whole game as one set under the limit, every code a first guess.
std::int64_t limited_set_cost(const SearchGame& game, Objective objective, int guesses) {
  SetSearch search(game, objective);
  search.set_max_guesses(guesses);
  std::vector<CodeIndex> codes;
  for (int c = 0; c < game.size(); ++c) codes.push_back(static_cast<CodeIndex>(c));
  std::vector<int> history;
  return search.solve(codes.data(), game.size(), UNBOUNDED, search.max_parts(), history, nullptr);
}

class GuessLimitAgainstPlainSearch : public ::testing::TestWithParam<LimitCase> {};

// Every limit from one too few to more than enough: the least total
// within it, or that none exists, as the plain search says; a strategy
// found keeps the limit and plays its total.
TEST_P(GuessLimitAgainstPlainSearch, FindsTheLeastTotalWithinEachLimitOrThatNoneExists) {
  const LimitCase c = GetParam();
  const SearchGame game(c.positions, c.symbols, c.repeats);
  const int least_worst = testing::plain_least_worst_case(game, c.objective);
  EXPECT_EQ(least_worst_case(game, c.objective), least_worst);
  for (int guesses = least_worst - 1; guesses <= least_worst + 2; ++guesses) {
    SCOPED_TRACE("within " + std::to_string(guesses));
    const std::int64_t plain = testing::plain_least_total_within(game, c.objective, guesses);
    // The set search weighs the limit at every set, whatever the whole
    // search does first.
    EXPECT_EQ(limited_set_cost(game, c.objective, guesses), plain < 0 ? BEYOND_LIMIT : plain);
    const SearchReport report = search_within(game, c.objective, guesses);
    if (plain < 0) {
      EXPECT_FALSE(report.within_limit);
      continue;
    }
    ASSERT_TRUE(report.within_limit);
    EXPECT_TRUE(report.proven());
    EXPECT_EQ(report.total, plain);
    const GuessTally played = count_guesses(game, report.strategy, c.objective);
    EXPECT_EQ(played.guesses(), report.total);
    EXPECT_LE(played.worst(), guesses);
  }
}

// Within the least worst case, of the strategies of least total the one
// written leaves the fewest secrets at the last guess, as the plain search
// finds them from the same first guess.
TEST_P(GuessLimitAgainstPlainSearch, BreaksTiesByTheFewestSecretsAtTheWorstCase) {
  const LimitCase c = GetParam();
  const SearchGame game(c.positions, c.symbols, c.repeats);
  const int least_worst = testing::plain_least_worst_case(game, c.objective);
  constexpr int FIRST = 0;
  SearchOptions options;
  options.threads = 2;
  options.max_guesses = least_worst;
  options.fewest_at_last = true;
  const SearchReport report = search_optimal(game, c.objective, FIRST, options);
  const auto plain = testing::plain_fewest_at_last(game, c.objective, FIRST, least_worst);
  if (plain.first < 0) {
    EXPECT_FALSE(report.within_limit);
    return;
  }
  ASSERT_TRUE(report.within_limit);
  EXPECT_EQ(report.total, plain.first);
  const GuessTally played = count_guesses(game, report.strategy, c.objective);
  EXPECT_EQ(played.guesses(), plain.first);
  EXPECT_LE(played.worst(), least_worst);
  EXPECT_EQ(played.secrets_by_guesses[static_cast<std::size_t>(least_worst)], plain.second);
}

INSTANTIATE_TEST_SUITE_P(
    SmallGames, GuessLimitAgainstPlainSearch,
    ::testing::Values(LimitCase{3, 5, false, Objective::Guessed}, LimitCase{3, 5, false, Objective::Named},
                      LimitCase{2, 6, false, Objective::Guessed}, LimitCase{2, 6, false, Objective::Named},
                      LimitCase{3, 3, true, Objective::Guessed}, LimitCase{3, 3, true, Objective::Named},
                      LimitCase{2, 5, true, Objective::Guessed}, LimitCase{4, 2, true, Objective::Named}),
    limit_case_name);

// The board game (Knuth; Koyama and Lai): every secret within 5 guesses
// and no fewer; the least total within 5 is 5626, one more than with no
// limit, and within 6 it is the unlimited 5625.
TEST(GuessLimit, ReachesThePublishedFiguresOfTheBoardGame) {
  const SearchGame board(4, 6, true);
  EXPECT_EQ(least_worst_case(board, Objective::Guessed), 5);
  EXPECT_FALSE(search_within(board, Objective::Guessed, 4).within_limit);
  const SearchReport within_five = search_within(board, Objective::Guessed, 5);
  EXPECT_EQ(within_five.total, 5626);
  EXPECT_TRUE(within_five.proven());
  EXPECT_EQ(count_guesses(board, within_five.strategy, Objective::Guessed).worst(), 5);
  EXPECT_EQ(search_within(board, Objective::Guessed, 6).total, 5625);
}

// Bulls and Cows: every secret within 7 guesses and no strategy within 6;
// the least total, 26274, already keeps 7.
TEST(GuessLimit, ReachesThePublishedFiguresOfTheDigitGame) {
  const SearchGame digits(4, 10);
  EXPECT_EQ(least_worst_case(digits, Objective::Guessed), 7);
  EXPECT_FALSE(search_within(digits, Objective::Guessed, 6).within_limit);
  const SearchReport within_seven = search_within(digits, Objective::Guessed, 7);
  EXPECT_EQ(within_seven.total, 26274);
  EXPECT_LE(count_guesses(digits, within_seven.strategy, Objective::Guessed).worst(), 7);
}

}  // namespace
}  // namespace abguess
