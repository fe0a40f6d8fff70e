// The analysis of a position against its referees: a plain exhaustive
// search on small games and on small sets of the real game, the published
// and compiled-in totals, and the compiled-in optimal tree, whose every
// subtree must cost exactly what the analysis says its set costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/adversary.h"
#include "analysis/analysis.h"
#include "core/rules.h"
#include "search/early_positions.h"
#include "solver/optimal_strategy.h"
#include "reference_search.h"
#include "analysis/rows.h"
#include "search/search_game.h"
#include "search/set_search.h"
#include "search/shared_search.h"

namespace abguess {
namespace {

using Clock = std::chrono::steady_clock;

// No deadline a test could meet.
Clock::time_point far_away() { return Clock::now() + std::chrono::hours(24); }

std::string objective_label(Objective objective) { return objective == Objective::Named ? "Named" : "Guessed"; }

// A random game of `rows` rows with honest answers to one secret; guesses
// are any codes, repeats and poor guesses included.
std::vector<int> random_history(const SearchGame& game, int rows, std::mt19937& random, std::vector<int>& set) {
  std::uniform_int_distribution<int> pick(0, game.size() - 1);
  const int secret = pick(random);
  std::vector<int> history;
  set.clear();
  for (int c = 0; c < game.size(); ++c) set.push_back(c);
  for (int r = 0; r < rows; ++r) {
    // Now and then the same guess again.
    const int g = !history.empty() && pick(random) % 6 == 0 ? history.back() : pick(random);
    history.push_back(g);
    std::erase_if(set, [&](int c) { return game.answer(g, c) != game.answer(g, secret); });
  }
  return history;
}

struct SmallGameCase {
  int positions;
  int symbols;
  Objective objective;
  // Sets remembered at most; unlimited by default.  A small limit drops
  // entries in the middle of searches, which must change no answer.
  std::size_t memory_limit = SearchMemory::UNLIMITED;
  bool repeats = false;
};

class SetSearchAgainstPlainSearch : public ::testing::TestWithParam<SmallGameCase> {};

// One search answers many questions in turn, as a hint session does: what
// it remembers from one set must never spoil the next.
TEST_P(SetSearchAgainstPlainSearch, CostsEverySetAndEveryGuessExactly) {
  const SmallGameCase c = GetParam();
  const SearchGame game(c.positions, c.symbols, c.repeats);
  SetSearch search(game, c.objective);
  search.set_memory_limit(c.memory_limit);
  std::mt19937 random(c.positions * 100 + c.symbols);
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<int> set;
    std::vector<int> history = random_history(game, 1 + trial % 3, random, set);
    std::vector<CodeIndex> codes(set.begin(), set.end());
    const int n = static_cast<int>(codes.size());
    int best = -1;
    const int total = search.solve(codes.data(), n, UNBOUNDED, search.max_parts(), history, &best);
    ASSERT_EQ(total, testing::plain_set_cost(game, c.objective, set)) << "trial " << trial;
    std::vector<CodeIndex> room(n);
    // Under Named one code left needs no guess at all.
    if (n >= 2 || (n == 1 && c.objective == Objective::Guessed)) {
      EXPECT_EQ(search.guess_cost(codes.data(), n, best, UNBOUNDED, search.max_parts(), history, room.data()),
                total);
    }
    std::uniform_int_distribution<int> pick(0, game.size() - 1);
    for (int k = 0; k < 4; ++k) {
      const int g = pick(random);
      const int expected = testing::plain_guess_cost(game, c.objective, set, g);
      // Under a budget: the cost itself when below it, else a bound that
      // reaches the budget and is still true.  What such a search leaves
      // in memory must not spoil the exact question after it.
      for (const int beta : {expected - 2, expected, expected + 1}) {
        const int bounded = search.guess_cost(codes.data(), n, g, beta, search.max_parts(), history, room.data());
        if (expected < beta) {
          ASSERT_EQ(bounded, expected) << "trial " << trial << " guess " << g << " beta " << beta;
        } else {
          ASSERT_GE(bounded, beta) << "trial " << trial << " guess " << g << " beta " << beta;
          ASSERT_LE(bounded, expected) << "trial " << trial << " guess " << g << " beta " << beta;
        }
      }
      ASSERT_EQ(search.guess_cost(codes.data(), n, g, UNBOUNDED, search.max_parts(), history, room.data()), expected)
          << "trial " << trial << " guess " << g;
    }
    if (c.memory_limit != SearchMemory::UNLIMITED) {
      EXPECT_LE(search.memory_entries(), c.memory_limit);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SmallGames, SetSearchAgainstPlainSearch,
                         ::testing::Values(SmallGameCase{3, 6, Objective::Named}, SmallGameCase{3, 6, Objective::Guessed},
                                           SmallGameCase{2, 10, Objective::Named},
                                           SmallGameCase{2, 10, Objective::Guessed},
                                           SmallGameCase{3, 5, Objective::Named}, SmallGameCase{3, 5, Objective::Guessed},
                                           SmallGameCase{3, 5, Objective::Named, 40},
                                           SmallGameCase{3, 5, Objective::Guessed, 40},
                                           // Sets lacking two symbols or more, whose guesses
                                           // differing only in those split alike: with
                                           // repeats a guess may hold one twice.
                                           SmallGameCase{3, 5, Objective::Named, SearchMemory::UNLIMITED, true},
                                           SmallGameCase{3, 5, Objective::Guessed, SearchMemory::UNLIMITED, true}),
                         [](const auto& info) {
                           const bool limited = info.param.memory_limit != SearchMemory::UNLIMITED;
                           return std::to_string(info.param.positions) + "of" + std::to_string(info.param.symbols) +
                                  (info.param.repeats ? "Repeats" : "") + objective_label(info.param.objective) +
                                  (limited ? "SmallMemory" : "");
                         });

// The whole of a small game, where a guess's parts are large enough to be
// weighed at their first look: under each budget the search still gives
// the cost, or a true bound that reaches the budget, and whatever it
// remembers of the parts is true.
TEST(SetSearchUnderABudget, GivesTheCostOrATrueBoundAndRemembersOnlyTruths) {
  for (const SmallGameCase c : {SmallGameCase{2, 10, Objective::Guessed}, SmallGameCase{2, 10, Objective::Named},
                                SmallGameCase{3, 5, Objective::Guessed}, SmallGameCase{3, 5, Objective::Named}}) {
    SCOPED_TRACE(std::to_string(c.positions) + " of " + std::to_string(c.symbols) + " " + objective_label(c.objective));
    const SearchGame game(c.positions, c.symbols);
    SetSearch search(game, c.objective);
    std::vector<int> set;
    for (int code = 0; code < game.size(); ++code) set.push_back(code);
    std::vector<CodeIndex> codes(set.begin(), set.end());
    std::vector<CodeIndex> room(set.size());
    const int n = static_cast<int>(codes.size());
    std::vector<int> history;
    for (const int g : {0, game.size() / 3, game.size() - 1}) {
      const int expected = static_cast<int>(testing::plain_guess_cost(game, c.objective, set, g));
      for (const int beta : {expected - 3, expected - 1, expected, expected + 1}) {
        const int bounded = search.guess_cost(codes.data(), n, g, beta, search.max_parts(), history, room.data());
        if (expected < beta) {
          EXPECT_EQ(bounded, expected) << "guess " << g << " beta " << beta;
        } else {
          EXPECT_GE(bounded, beta) << "guess " << g << " beta " << beta;
          EXPECT_LE(bounded, expected) << "guess " << g << " beta " << beta;
        }
      }
      for (int answer = 0; answer < game.answer_classes(); ++answer) {
        std::vector<int> part;
        for (const int code : set) {
          if (game.answer(g, code) == answer) part.push_back(code);
        }
        const std::vector<CodeIndex> part_codes(part.begin(), part.end());
        const auto known = search.known(part_codes.data(), static_cast<int>(part_codes.size()), history);
        if (!known) continue;
        const int cost = static_cast<int>(testing::plain_set_cost(game, c.objective, part));
        if (known->exact) {
          EXPECT_EQ(known->value, cost) << "guess " << g << " answer " << answer;
        } else {
          EXPECT_LE(known->value, cost) << "guess " << g << " answer " << answer;
        }
      }
    }
    EXPECT_EQ(search.solve(codes.data(), n, UNBOUNDED, search.max_parts(), history, nullptr),
              testing::plain_set_cost(game, c.objective, set));
  }
}

// Two threads sharing the guesses of whole small games find the plain
// search's least cost, and leave in the first search's memory what they
// both found: afterwards it answers the set, and a guess that the helper
// alone may have searched, without searching again.
TEST(SharedSearch, FindsThePlainLeastCostAndKeepsWhatEveryThreadFound) {
  for (const SmallGameCase c : {SmallGameCase{2, 10, Objective::Guessed}, SmallGameCase{2, 10, Objective::Named},
                                SmallGameCase{3, 5, Objective::Guessed}, SmallGameCase{3, 5, Objective::Named}}) {
    SCOPED_TRACE(std::to_string(c.positions) + " of " + std::to_string(c.symbols) + " " + objective_label(c.objective));
    const SearchGame game(c.positions, c.symbols);
    // Every set of a small game is small: shared from 20 codes on.
    SharedSearch shared(game, c.objective, 2, 20);
    std::vector<int> set;
    for (int code = 0; code < game.size(); ++code) set.push_back(code);
    std::vector<CodeIndex> codes(set.begin(), set.end());
    const int n = static_cast<int>(codes.size());
    std::vector<int> history;
    const int least = shared.solve(codes.data(), n, history);
    EXPECT_EQ(least, testing::plain_set_cost(game, c.objective, set));
    const auto known = shared.main().known(codes.data(), n, history);
    ASSERT_TRUE(known.has_value());
    EXPECT_TRUE(known->exact);
    EXPECT_EQ(known->value, least);
    const std::uint64_t positions = shared.main().positions();
    const int best = shared.main().first_best_guess(codes.data(), n, history);
    std::vector<CodeIndex> room(codes.size());
    EXPECT_EQ(shared.main().guess_cost(codes.data(), n, best, UNBOUNDED, shared.main().max_parts(), history, room.data()),
              least);
    EXPECT_EQ(testing::plain_guess_cost(game, c.objective, set, best), least);
    EXPECT_EQ(shared.main().positions(), positions) << "searched again what a thread had found";
  }
}

// Rows of a random game of the real game, played until few codes are left.
std::vector<Row> rows_to_a_small_set(std::mt19937& random, int most_codes) {
  std::uniform_int_distribution<int> pick(0, CODE_COUNT - 1);
  const Code secret = code_at(pick(random));
  std::vector<Row> rows;
  while (codes_fitting(rows).count() > static_cast<std::size_t>(most_codes)) {
    const Code g = code_at(pick(random));
    rows.push_back({g, guess(secret, g)});
  }
  return rows;
}

std::vector<int> indices_of(const std::vector<Code>& codes) {
  std::vector<int> indices;
  for (const Code c : codes) indices.push_back(index_of_code(c));
  return indices;
}

class AnalysisOfSmallSets : public ::testing::TestWithParam<Objective> {};

TEST_P(AnalysisOfSmallSets, EqualsThePlainSearchOfTheRealGame) {
  const Objective objective = GetParam();
  const SearchGame game(4, 10);
  Analysis analysis(objective);
  std::mt19937 random(objective == Objective::Named ? 5 : 6);
  for (int trial = 0; trial < 12; ++trial) {
    const std::vector<Row> rows = rows_to_a_small_set(random, 7);
    const std::vector<int> set = indices_of(codes_in(codes_fitting(rows)));
    const NextGuess best = analysis.best_guess(rows, far_away());
    ASSERT_TRUE(best.figure.proven());
    ASSERT_EQ(best.figure.total, testing::plain_set_cost(game, objective, set)) << "trial " << trial;
    // The guess named reaches the total named.
    EXPECT_EQ(analysis.guess_total(rows, best.guess, far_away()).total, best.figure.total);
    std::uniform_int_distribution<int> pick(0, CODE_COUNT - 1);
    const Code poor = code_at(pick(random));
    const Figure yours = analysis.guess_total(rows, poor, far_away());
    ASSERT_TRUE(yours.proven());
    EXPECT_EQ(yours.total, testing::plain_guess_cost(game, objective, set, index_of_code(poor)))
        << "trial " << trial << " guess " << poor;
  }
}

INSTANTIATE_TEST_SUITE_P(BothObjectives, AnalysisOfSmallSets, ::testing::Values(Objective::Named, Objective::Guessed),
                         [](const auto& info) { return objective_label(info.param); });

// Under other rules the analysis has no tables: every position is searched.
// Positions of random games with few codes left, and the whole of small
// games, against the plain search.
struct RulesAnalysisCase {
  Rules rules;
  Objective objective;
};

class AnalysisUnderOtherRules : public ::testing::TestWithParam<RulesAnalysisCase> {};

TEST_P(AnalysisUnderOtherRules, EqualsThePlainSearch) {
  const RulesAnalysisCase& c = GetParam();
  const SearchGame game(c.rules.positions, c.rules.symbols, c.rules.repeats);
  const CodeSpace& space = code_space(c.rules);
  Analysis analysis(c.objective, c.rules);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, space.size() - 1);
  for (int trial = 0; trial < 8; ++trial) {
    const Code secret = space.code_at(pick(random));
    std::vector<Row> rows;
    while (codes_fitting(rows, c.rules).count() > 8) {
      const Code g = space.code_at(pick(random));
      rows.push_back({g, score(c.rules, secret, g)});
    }
    std::vector<int> set;
    for (const Code code : space.codes_in(codes_fitting(rows, c.rules))) set.push_back(space.index_of(code));
    const NextGuess best = analysis.best_guess(rows, far_away());
    ASSERT_TRUE(best.figure.proven());
    ASSERT_EQ(best.figure.total, testing::plain_set_cost(game, c.objective, set)) << "trial " << trial;
    const Code poor = space.code_at(pick(random));
    EXPECT_EQ(analysis.guess_total(rows, poor, far_away()).total,
              testing::plain_guess_cost(game, c.objective, set, space.index_of(poor)))
        << "trial " << trial;
  }
}

INSTANTIATE_TEST_SUITE_P(RuleSets, AnalysisUnderOtherRules,
                         ::testing::Values(RulesAnalysisCase{MASTERMIND_RULES, Objective::Guessed},
                                           RulesAnalysisCase{MASTERMIND_RULES, Objective::Named},
                                           RulesAnalysisCase{Rules{3, 10, false}, Objective::Guessed},
                                           RulesAnalysisCase{Rules{3, 4, true}, Objective::Named}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The whole of a small game, from no rows: the least total over every
// first guess.
TEST(AnalysisUnderOtherRules, WholeSmallGamesEqualThePlainSearch) {
  for (const Rules rules : {Rules{2, 3, true}, Rules{3, 4, false}, Rules{2, 5, true}}) {
    for (const Objective objective : {Objective::Guessed, Objective::Named}) {
      Analysis analysis(objective, rules);
      const SearchGame game(rules.positions, rules.symbols, rules.repeats);
      const NextGuess best = analysis.best_guess({}, far_away());
      ASSERT_TRUE(best.figure.proven());
      EXPECT_EQ(best.figure.total, testing::plain_least_total_any_first(game, objective))
          << rules.positions << " of " << rules.symbols << " " << objective_label(objective);
    }
  }
}

// The published optimum of the board game (Koyama and Lai): 5625 guesses
// over the 1296 secrets, every guess counted.
TEST(AnalysisUnderOtherRules, WholeMastermindIsThePublishedOptimum) {
  Analysis analysis(Objective::Guessed, MASTERMIND_RULES);
  const NextGuess best = analysis.best_guess({}, far_away());
  EXPECT_TRUE(best.figure.proven());
  EXPECT_EQ(best.figure.total, 5625);
}

// The compiled-in table must agree with itself and with the whole game's
// optimum: each first answer's set costs exactly the best of the 20 second
// guesses, costed from the table's own lines, and the first guess's split
// adds up to the published 26274 (guessed) and the compiled tree's 22351
// (named).
class EarlyPositionsTable : public ::testing::TestWithParam<Objective> {};

TEST_P(EarlyPositionsTable, IsConsistentWithItselfAndTheWholeGame) {
  const Objective objective = GetParam();
  const SearchGame game(4, 10);
  const EarlyPositions& table = compiled_early_positions(objective);
  const auto small_cost = [objective](std::size_t n) {
    if (objective == Objective::Named) return n <= 1 ? 0 : 2;
    return n == 1 ? 1 : 3;
  };
  std::vector<int> all(game.size());
  for (int c = 0; c < game.size(); ++c) all[c] = c;
  const HistorySymmetry keeps_first(game, {0});
  std::int64_t whole = game.size();
  for (int a1 = 0; a1 < game.answer_classes(); ++a1) {
    if (a1 == game.exact_class()) continue;
    std::vector<int> first_set;
    for (const int c : all) {
      if (game.answer(0, c) == a1) first_set.push_back(c);
    }
    const auto entry = table.after_one(static_cast<AnswerClass>(a1));
    ASSERT_TRUE(entry.has_value()) << "first answer " << a1;
    whole += entry->total;
    int least = UNBOUNDED;
    for (int g2 = 0; g2 < game.size(); ++g2) {
      if (!keeps_first.is_canonical(g2)) continue;
      int total = static_cast<int>(first_set.size());
      bool splits = false;
      for (int a2 = 0; a2 < game.answer_classes(); ++a2) {
        std::size_t n = 0;
        for (const int c : first_set) n += game.answer(g2, c) == a2 ? 1 : 0;
        if (n == 0) continue;
        splits = splits || n < first_set.size();
        if (a2 == game.exact_class()) continue;
        if (n <= 2) {
          total += small_cost(n);
          continue;
        }
        const auto part = table.after_two(static_cast<AnswerClass>(a1), g2, static_cast<AnswerClass>(a2));
        ASSERT_TRUE(part.has_value()) << a1 << " " << g2 << " " << a2;
        total += part->total;
      }
      if (splits) least = std::min(least, total);
    }
    EXPECT_EQ(entry->total, least) << "first answer " << a1;
  }
  EXPECT_EQ(whole, objective == Objective::Guessed ? 26274 : 22351);
}

INSTANTIATE_TEST_SUITE_P(BothObjectives, EarlyPositionsTable, ::testing::Values(Objective::Named, Objective::Guessed),
                         [](const auto& info) { return objective_label(info.param); });

// Every decision of the compiled-in tree, which needs the fewest guesses
// shown: the total the analysis gives the set it decides is the tree's own
// count below it, since every part of an optimal strategy is optimal.
TEST(AnalysisAlongTheOptimalTree, EveryNodeCostsWhatTheTreeCountsBelowIt) {
  const StrategyTree& tree = optimal_decision_tree();
  Analysis analysis(Objective::Named);
  int checked = 0;
  // Returns the tree's count below `node` for the codes `set`.
  const auto walk = [&](const auto& self, std::int32_t node, std::vector<Row>& rows, const CodeSet& set) -> int {
    const Code g = tree.nodes[node].guess;
    int count = static_cast<int>(set.count());
    for (const Score answer : POSSIBLE_SCORES) {
      rows.push_back({g, answer});
      const CodeSet part = set & codes_fitting(rows.back());
      const std::int32_t next = tree.nodes[node].next[answer];
      if (next != StrategyTree::NO_NODE) count += self(self, next, rows, part);
      rows.pop_back();
    }
    const NextGuess best = analysis.best_guess(rows, far_away());
    EXPECT_TRUE(best.figure.proven());
    EXPECT_EQ(best.figure.total, count) << "at a set of " << set.count() << " codes after " << rows.size() << " rows";
    ++checked;
    return count;
  };
  std::vector<Row> rows;
  CodeSet all;
  all.set();
  EXPECT_EQ(walk(walk, 0, rows, all), 22351);
  EXPECT_EQ(checked, static_cast<int>(tree.nodes.size()));
}

// What is shown does not depend on how many threads search: positions,
// one of whose grades needs sets large enough to be shared (the 336 codes
// 4567 answered 0A2B leaves), each asked of a fresh analysis on one
// thread and on two.
TEST(AnalysisOnTwoThreads, ShowsWhatOneThreadShows) {
  struct Position {
    Objective objective;
    std::vector<Row> rows;
  };
  const std::vector<Position> positions = {
      {Objective::Guessed, {{123, 1}, {1032, 1}, {4567, 2}}},
      {Objective::Guessed, {{123, 1}, {4567, 11}, {1245, 2}}},
      {Objective::Named, {{123, 1}, {4567, 11}, {1245, 2}}},
      {Objective::Named, {{456, 0}, {5678, 1}, {9012, 2}}},
      {Objective::Guessed, {{123, 2}, {4567, 1}, {1032, 2}, {8459, 1}}},
  };
  for (const auto& [objective, rows] : positions) {
    SCOPED_TRACE(objective_label(objective) + " after " + std::to_string(rows.size()) + " rows, " +
                 std::to_string(codes_fitting(rows).count()) + " codes left");
    Analysis alone(objective, {}, 1);
    Analysis shared(objective, {}, 2);
    const Report one = alone.report(rows, std::chrono::hours(1));
    const Report two = shared.report(rows, std::chrono::hours(1));
    ASSERT_TRUE(one.best.has_value());
    ASSERT_TRUE(two.best.has_value());
    EXPECT_TRUE(one.best->figure.proven());
    EXPECT_EQ(two.best->guess, one.best->guess);
    EXPECT_EQ(two.best->figure.total, one.best->figure.total);
    EXPECT_EQ(two.best->worst, one.best->worst);
    ASSERT_EQ(two.rows.size(), one.rows.size());
    for (std::size_t k = 0; k < one.rows.size(); ++k) {
      EXPECT_EQ(two.rows[k].best.total, one.rows[k].best.total) << "row " << k + 1;
      EXPECT_EQ(two.rows[k].yours.total, one.rows[k].yours.total) << "row " << k + 1;
      EXPECT_EQ(two.rows[k].best_guess, one.rows[k].best_guess) << "row " << k + 1;
    }
  }
}

// Out of time, a figure is a range that holds the exact value, never a
// wrong exact value.
TEST(AnalysisOutOfTime, GivesABestGuessFoundWithHonestBounds) {
  // 62 codes after three rows: searched, not looked up.
  const std::vector<Row> rows = {{456, 0}, {5678, 1}, {9012, 2}};
  ASSERT_EQ(codes_fitting(rows).count(), 62u);
  Analysis patient(Objective::Guessed);
  const NextGuess exact = patient.best_guess(rows, far_away());
  ASSERT_TRUE(exact.figure.proven());
  Analysis hurried(Objective::Guessed);
  const NextGuess bounded = hurried.best_guess(rows, Clock::now());
  EXPECT_LE(bounded.figure.lower, exact.figure.total);
  EXPECT_GE(bounded.figure.total, exact.figure.total);
  // No time at all: the bound proven is only what the set's size allows.
  EXPECT_FALSE(bounded.figure.proven());
  // The guess it offers reaches the total it claims, or better.
  EXPECT_LE(patient.guess_total(rows, bounded.guess, far_away()).total, bounded.figure.total);
}

// Out of time on two threads: both stop, what either proved is kept, and
// the figure is a range holding the exact total (1499 for these 396 codes,
// as one thread with all the time it needs finds in the README's table).
TEST(AnalysisOutOfTime, OnTwoThreadsStopsBothAndKeepsAnHonestRange) {
  const std::vector<Row> rows = {{3467, 1}, {7463, 1}, {3791, 1}};
  ASSERT_EQ(codes_fitting(rows).count(), 396u);
  Analysis hurried(Objective::Guessed, {}, 2);
  const NextGuess bounded = hurried.best_guess(rows, Clock::now() + std::chrono::milliseconds(50));
  EXPECT_FALSE(bounded.figure.proven());
  EXPECT_LE(bounded.figure.lower, 1499);
  EXPECT_GE(bounded.figure.total, 1499);
  // Asked again with time enough, the same analysis finishes the search.
  const NextGuess exact = hurried.best_guess(rows, far_away());
  EXPECT_TRUE(exact.figure.proven());
  EXPECT_EQ(exact.figure.total, 1499);
}

// Out of time, the strategy shown beside the bound is built within a time
// of its own, however large the rules: past that time no row of answers
// is worked out for it but those of the rows' own guesses (each row of 4
// of 9 with repeats is 6561 answers; building a strategy by weighing every
// guess at every set worked them all out, 43 million, and took seconds
// after a deadline of 10 ms).
TEST(AnalysisOutOfTime, BuildsItsStrategyWithoutTheTableOnceItsTimeIsGone) {
  const Rules rules{4, 9, true};
  for (const Objective objective : {Objective::Guessed, Objective::Named}) {
    for (const std::vector<Row>& rows : {std::vector<Row>{}, std::vector<Row>{{123, 1}}}) {
      Analysis hurried(objective, rules);
      const NextGuess bounded = hurried.best_guess(rows, Clock::now() - std::chrono::seconds(1));
      EXPECT_LE(hurried.rows_made(), rows.size());
      EXPECT_FALSE(bounded.figure.proven());
      EXPECT_LE(bounded.figure.lower, bounded.figure.total);
      EXPECT_GE(bounded.worst, 2);
    }
  }
}

// Out of time, a row's grade never makes the row's guess look better than
// the best: no guess beats the best there is, so the best's proven floor
// bounds the guess too; and a guess at least as good as the best found is
// the best found.
TEST(AnalysisOutOfTime, ARangeNeverMakesAGuessLookBetterThanTheBest) {
  const std::vector<Row> before = {{123, 1}, {1032, 1}};
  for (const Score answer : {2, 11, 1}) {
    const Row row{4567, answer};
    Analysis hurried(Objective::Guessed);
    const RowGrade grade = hurried.grade(before, row, Clock::now());
    EXPECT_GE(grade.yours.lower, grade.best.lower) << answer;
    EXPECT_LE(grade.yours.lower, grade.yours.total) << answer;
    if (grade.yours.total <= grade.best.total) {
      EXPECT_EQ(grade.best_guess, row.guess) << answer;
    }
    const GuessesLost lost = guesses_lost(grade);
    EXPECT_GE(lost.least, 0) << answer;
    EXPECT_GE(lost.most, lost.least) << answer;
  }
}

// Rows that no code fits leave nothing to guess: asking for a best guess
// or a guess's total says so, instead of answering 0000 with total 0.
TEST(AnalysisOfNoCode, IsRefusedWithNoCodeFits) {
  Analysis analysis(Objective::Guessed);
  const std::vector<Row> rows = {{123, 0}, {4567, 1}, {4589, 1}};
  ASSERT_TRUE(codes_fitting(rows).none());
  EXPECT_THROW(analysis.best_guess(rows, far_away()), NoCodeFits);
  EXPECT_THROW(analysis.guess_total(rows, 123, far_away()), NoCodeFits);
  EXPECT_THROW(analysis.grade(rows, {5678, 0}, far_away()), NoCodeFits);
  ParSearch pars;
  EXPECT_THROW(pars.par(rows), std::invalid_argument);
}

// Counting until one code is left, the one code left is named already:
// typing it costs nothing.
TEST(AnalysisUnderNamed, TypingTheOnlyCodeLeftCostsNothing) {
  Analysis analysis(Objective::Named);
  const std::vector<Row> before = {{123, 0}, {4567, 3}, {678, 30}};
  ASSERT_EQ(codes_fitting(before).count(), 1u);
  const RowGrade grade = analysis.grade(before, {5678, 40}, far_away());
  EXPECT_EQ(grade.yours.total, 0);
  EXPECT_EQ(grade.best.total, 0);
  EXPECT_EQ(guesses_lost(grade).most, 0);
}

// Under a limit on guesses, every figure is the plain search's with the
// guesses the rows leave, from one too few to one to spare; and without a
// limit, the fewest guesses that surely finish are the plain search's,
// with a guess that does it.
class AnalysisWithinALimit : public ::testing::TestWithParam<RulesAnalysisCase> {};

TEST_P(AnalysisWithinALimit, EqualsThePlainSearchWithTheGuessesLeft) {
  const RulesAnalysisCase& c = GetParam();
  const SearchGame game(c.rules.positions, c.rules.symbols, c.rules.repeats);
  const CodeSpace& space = code_space(c.rules);
  Analysis unlimited(c.objective, c.rules);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, space.size() - 1);
  for (int trial = 0; trial < 6; ++trial) {
    const Code secret = space.code_at(pick(random));
    std::vector<Row> rows;
    while (codes_fitting(rows, c.rules).count() > 10) {
      const Code g = space.code_at(pick(random));
      rows.push_back({g, score(c.rules, secret, g)});
    }
    std::vector<int> set;
    for (const Code code : space.codes_in(codes_fitting(rows, c.rules))) set.push_back(space.index_of(code));
    const int fewest = testing::plain_fewest_sure_guesses(game, c.objective, set);
    const int made = static_cast<int>(rows.size());

    const auto sure = unlimited.sure_finish(rows, far_away());
    if (c.objective == Objective::Named && set.size() == 1) {
      EXPECT_FALSE(sure.has_value());
    } else {
      ASSERT_TRUE(sure.has_value()) << "trial " << trial;
      EXPECT_EQ(sure->more, fewest) << "trial " << trial;
      EXPECT_TRUE(sure->fewest);
      EXPECT_GE(testing::plain_guess_cost_within(game, c.objective, set, space.index_of(sure->guess), fewest), 0)
          << "trial " << trial << ": " << space.index_of(sure->guess) << " does not finish within " << fewest;
    }

    const Code poor = space.code_at(pick(random));
    for (int limit = std::max(1, made + fewest - 1); limit <= made + fewest + 1; ++limit) {
      Analysis analysis(c.objective, c.rules, 1, limit);
      const int left = limit - made;
      const NextGuess best = analysis.best_guess(rows, far_away());
      const std::int64_t expected = testing::plain_set_cost_within(game, c.objective, set, left);
      if (expected < 0) {
        EXPECT_TRUE(past_limit(best.figure.total) && past_limit(best.figure.lower)) << "trial " << trial;
      } else {
        EXPECT_EQ(best.figure.total, expected) << "trial " << trial << ", limit " << limit;
        EXPECT_TRUE(best.figure.proven());
        EXPECT_LE(best.worst, left);
      }
      const Figure yours = analysis.guess_total(rows, poor, far_away());
      const std::int64_t poor_expected =
          testing::plain_guess_cost_within(game, c.objective, set, space.index_of(poor), left);
      if (poor_expected < 0) {
        EXPECT_TRUE(past_limit(yours.total) && past_limit(yours.lower)) << "trial " << trial;
      } else {
        EXPECT_EQ(yours.total, poor_expected) << "trial " << trial << ", limit " << limit;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RuleSets, AnalysisWithinALimit,
                         ::testing::Values(RulesAnalysisCase{Rules{3, 6, false}, Objective::Guessed},
                                           RulesAnalysisCase{Rules{3, 6, false}, Objective::Named},
                                           RulesAnalysisCase{Rules{3, 4, true}, Objective::Guessed},
                                           RulesAnalysisCase{Rules{3, 4, true}, Objective::Named}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A report under a limit names the row whose guess lost the guarantee,
// and gives no best guess within a limit that no longer holds.
TEST(AnalysisWithinALimit, NamesTheRowThatLostTheGuarantee) {
  // 0123 guessed again learns nothing: four such rows leave 360 codes to
  // three guesses, which cannot split them so finely.
  const std::vector<Row> rows = {{123, 0}, {123, 0}, {123, 0}, {123, 0}};
  Analysis analysis(Objective::Guessed, {}, 1, 7);
  const Report report = analysis.report(rows, far_away());
  ASSERT_TRUE(report.limit.has_value());
  EXPECT_FALSE(report.limit->sure);
  EXPECT_TRUE(report.limit->settled);
  ASSERT_TRUE(report.limit->lost_at_row.has_value());
  const int lost = *report.limit->lost_at_row;
  EXPECT_FALSE(report.best.has_value());
  // Before the row that lost it the limit held; after it, not.
  EXPECT_FALSE(past_limit(analysis.best_guess(std::span(rows).first(lost - 1), far_away()).figure.total));
  EXPECT_TRUE(past_limit(analysis.best_guess(std::span(rows).first(lost), far_away()).figure.total));
  // Within the guesses that do surely finish, a strategy is still offered.
  ASSERT_TRUE(report.sure.has_value());
  EXPECT_GT(report.sure->more, 7 - 4);
}

}  // namespace
}  // namespace abguess
