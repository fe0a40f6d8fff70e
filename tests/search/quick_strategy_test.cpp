// The strategy a search out of time gives: what it claims is what it
// plays, it is never better than the optimum, and once the search has
// solved a set it plays the solution.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "search/quick_strategy.h"
#include "search/search.h"
#include "search/set_search.h"

namespace abguess {
namespace {

using Clock = QuickStrategy::Clock;

struct Game {
  int positions;
  int symbols;
  bool repeats;
};

class QuickStrategyTest : public ::testing::TestWithParam<std::tuple<Game, Objective>> {};

TEST_P(QuickStrategyTest, PlaysWhatItClaimsAndFollowsWhatTheSearchSolved) {
  const auto [shape, objective] = GetParam();
  const SearchGame game(shape.positions, shape.symbols, shape.repeats);
  std::vector<CodeIndex> all(static_cast<std::size_t>(game.size()));
  for (int c = 0; c < game.size(); ++c) all[static_cast<std::size_t>(c)] = static_cast<CodeIndex>(c);
  const int n = game.size();
  std::vector<int> history;

  SetSearch search(game, objective);
  const std::uint64_t made = search.rows_made();
  StrategyTree hurried_tree;
  const QuickStrategyResult hurried = QuickStrategy(search, Clock::now() - std::chrono::seconds(1)).of(all.data(), n, history, &hurried_tree);
  // With no time it works out no row of answers.
  EXPECT_EQ(search.rows_made(), made);
  const GuessTally hurried_play = count_guesses(game, hurried_tree, objective);
  EXPECT_EQ(hurried_play.guesses(), hurried.total);
  EXPECT_EQ(hurried_play.worst(), hurried.worst);
  EXPECT_TRUE(history.empty());

  const int optimum = search.solve(all.data(), n, UNBOUNDED, search.max_parts(), history, nullptr);
  EXPECT_GE(hurried.total, optimum);
  StrategyTree solved_tree;
  const QuickStrategyResult solved = QuickStrategy(search, Clock::now() + std::chrono::hours(1)).of(all.data(), n, history, &solved_tree);
  EXPECT_EQ(solved.total, optimum);
  const GuessTally solved_play = count_guesses(game, solved_tree, objective);
  EXPECT_EQ(solved_play.guesses(), solved.total);
  EXPECT_EQ(solved_play.worst(), solved.worst);
  // Without a tree to write, the same figures.
  const QuickStrategyResult unwritten = QuickStrategy(search, Clock::now() + std::chrono::hours(1)).of(all.data(), n, history);
  EXPECT_EQ(unwritten.total, solved.total);
  EXPECT_EQ(unwritten.worst, solved.worst);
}

INSTANTIATE_TEST_SUITE_P(SmallGames, QuickStrategyTest,
                         ::testing::Combine(::testing::Values(Game{3, 6, false}, Game{2, 10, false}, Game{3, 4, true},
                                                              Game{2, 5, true}),
                                            ::testing::Values(Objective::Guessed, Objective::Named)),
                         [](const auto& info) {
                           const Game game = std::get<0>(info.param);
                           return std::to_string(game.positions) + "of" + std::to_string(game.symbols) +
                                  (game.repeats ? "Repeats" : "") +
                                  (std::get<1>(info.param) == Objective::Named ? "Named" : "Guessed");
                         });

// A set holding a code twice cannot be split by any guess; the quick
// strategy says so instead of reading past an empty list or splitting the
// set into itself for ever, with time to weigh every guess or without.
TEST(QuickStrategy, RefusesASetNoGuessSplits) {
  const SearchGame game(3, 5);
  for (const Objective objective : {Objective::Guessed, Objective::Named}) {
    SetSearch search(game, objective);
    std::vector<CodeIndex> set{7, 7, 7};
    std::vector<int> history;
    const auto now = Clock::now();
    for (const auto until : {now - std::chrono::seconds(1), now + std::chrono::seconds(60)}) {
      QuickStrategy quick(search, until);
      EXPECT_THROW(quick.of(set.data(), 3, history), std::invalid_argument);
      EXPECT_TRUE(history.empty());
    }
  }
}

}  // namespace
}  // namespace abguess
