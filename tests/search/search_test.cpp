// The exact search against its referees: a plain exhaustive search on small
// games, where the plain one finishes in seconds, and the published optimum
// of the real game's relatives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "reference_search.h"
#include "search/search.h"
#include "search/search_game.h"
#include "search/set_search.h"
#include "search/split_scan.h"

namespace abguess {
namespace {

struct SmallGame {
  int positions;
  int symbols;
};

SearchOptions two_threads() {
  SearchOptions options;
  options.threads = 2;
  return options;
}

std::string game_name(const SmallGame& g) { return std::to_string(g.positions) + "of" + std::to_string(g.symbols); }

std::string case_name(const ::testing::TestParamInfo<std::tuple<SmallGame, Objective>>& info) {
  return game_name(std::get<0>(info.param)) + (std::get<1>(info.param) == Objective::Named ? "Named" : "Guessed");
}

class SearchAgainstPlainSearch : public ::testing::TestWithParam<std::tuple<SmallGame, Objective>> {};

TEST_P(SearchAgainstPlainSearch, FindsTheSameLeastTotalAndAStrategyPlayingIt) {
  const auto [shape, objective] = GetParam();
  const SearchGame game(shape.positions, shape.symbols);
  const SearchReport report = search_optimal(game, objective, 0, two_threads());
  EXPECT_EQ(report.total, testing::plain_least_total(game, objective));
  // The strategy written out plays exactly the total claimed.
  EXPECT_EQ(count_guesses(game, report.strategy, objective).guesses(), report.total);
}

INSTANTIATE_TEST_SUITE_P(
    SmallGames, SearchAgainstPlainSearch,
    ::testing::Combine(::testing::Values(SmallGame{3, 6}, SmallGame{3, 7}, SmallGame{2, 10}, SmallGame{2, 6},
                                         SmallGame{3, 5}, SmallGame{5, 5}),
                       ::testing::Values(Objective::Named, Objective::Guessed)),
    case_name);

// The tree is played again on its own to count; a tree that fails to find a
// secret must be caught there, not counted.
TEST(CountGuesses, RefusesAStrategyThatLeavesSecretsApart) {
  const SearchGame game(2, 6);
  const SearchReport report = search_optimal(game, Objective::Named, 0);
  StrategyTree broken = report.strategy;
  // Cut the decision after the answer that leaves the most codes.
  std::int32_t& next = broken.nodes[0].next[game.score(game.answer_class(0, 0))];
  ASSERT_NE(next, StrategyTree::NO_NODE);
  next = StrategyTree::NO_NODE;
  EXPECT_THROW(count_guesses(game, broken, Objective::Named), std::logic_error);
  EXPECT_THROW(count_guesses(game, broken, Objective::Guessed), std::logic_error);
}

// With repeats, B counts the pegs the board game calls white: for each
// symbol the smaller of its counts in the two codes, summed, less A.  The
// classic traps, in both directions.
TEST(SearchGameWithRepeats, AnswersCountWhitePegs) {
  const SearchGame game(4, 6, true);
  struct Case {
    Code code;
    Code guess;
    int a;
    int b;
  };
  for (const Case& c : {Case{1122, 2211, 0, 4}, Case{1122, 1212, 2, 2}, Case{1122, 1111, 2, 0}, Case{1234, 1111, 1, 0},
                        Case{1122, 1122, 4, 0}, Case{1223, 2221, 2, 1}, Case{1111, 2345, 0, 0}, Case{5511, 1155, 0, 4}}) {
    const int code = game.index_of_code(c.code);
    const int g = game.index_of_code(c.guess);
    ASSERT_GE(code, 0);
    ASSERT_GE(g, 0);
    EXPECT_EQ(game.answer(g, code), game.answer_class(c.a, c.b)) << c.code << " against " << c.guess;
    EXPECT_EQ(game.answer(code, g), game.answer_class(c.a, c.b)) << c.guess << " against " << c.code;
  }
  EXPECT_EQ(game.size(), 1296);
  EXPECT_EQ(game.answer_classes(), 14);  // 3A 1B cannot happen with repeats either
}

class SearchWithRepeatsAgainstPlainSearch : public ::testing::TestWithParam<std::tuple<SmallGame, Objective>> {};

// Every first guess is tried, one of each pattern, against the plain
// search that tries every code first.
TEST_P(SearchWithRepeatsAgainstPlainSearch, FindsTheSameLeastTotalFromAnyFirstGuess) {
  const auto [shape, objective] = GetParam();
  const SearchGame game(shape.positions, shape.symbols, true);
  const SearchReport report = search_optimal(game, objective, two_threads());
  EXPECT_EQ(report.total, testing::plain_least_total_any_first(game, objective));
  EXPECT_EQ(count_guesses(game, report.strategy, objective).guesses(), report.total);
}

INSTANTIATE_TEST_SUITE_P(
    SmallGames, SearchWithRepeatsAgainstPlainSearch,
    ::testing::Combine(::testing::Values(SmallGame{2, 3}, SmallGame{2, 4}, SmallGame{3, 3}, SmallGame{2, 6},
                                         SmallGame{3, 4}, SmallGame{5, 2}, SmallGame{5, 3}),
                       ::testing::Values(Objective::Named, Objective::Guessed)),
    case_name);

// Published optima of games with repeats: 2 positions of 3 colours, 21;
// the peg board game, 4 of 6, 5625 (Koyama and Lai, 1993); 4 of 7, 11228,
// a mean of 4.676 (Ville, 2013).
// With repeats one first guess of each pattern is searched in turn; the
// progress is one bar for them all, never starting again.
TEST(SearchWithRepeats, ShowsItsProgressAsOneBar) {
  const SearchGame game(3, 4, true);
  std::vector<double> shares;
  SearchOptions options;
  options.progress = [&shares](double share) { shares.push_back(share); };
  search_optimal(game, Objective::Guessed, options);
  ASSERT_FALSE(shares.empty());
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  EXPECT_DOUBLE_EQ(shares.back(), 1.0);
  EXPECT_GE(shares.front(), 0.0);
}

TEST(SearchWithRepeats, ReachesThePublishedOptima) {
  const SearchOptions options = two_threads();
  EXPECT_EQ(search_optimal(SearchGame(2, 3, true), Objective::Guessed, options).total, 21);
  const SearchReport mastermind = search_optimal(SearchGame(4, 6, true), Objective::Guessed, options);
  EXPECT_EQ(mastermind.total, 5625);
  EXPECT_EQ(mastermind.strategy.nodes[0].guess, 12);  // 0012: two of one colour, two others, as 1123
}

TEST(SearchWithRepeats, ReachesThePublishedOptimumOfFourOfSeven) {
  EXPECT_EQ(search_optimal(SearchGame(4, 7, true), Objective::Guessed, two_threads()).total, 11228);
}

// Cut short, by a deadline or a stop, the search still gives a whole
// strategy that plays the total it states, and a bound no strategy beats:
// the published optimum lies between them.  Given time, it proves.
struct CutShortCase {
  const char* name;
  int positions, symbols;
  bool repeats;
  std::int64_t optimum;  // guessed
  double seconds;        // 0: stopped before it starts
};

class SearchCutShort : public ::testing::TestWithParam<CutShortCase> {};

TEST_P(SearchCutShort, GivesAStrategyPlayingItsTotalAndABoundBelowTheOptimum) {
  const CutShortCase& c = GetParam();
  const SearchGame game(c.positions, c.symbols, c.repeats);
  std::atomic<bool> stop{c.seconds == 0};
  SearchOptions options = two_threads();
  options.stop = &stop;
  options.deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(c.seconds));
  std::vector<std::int64_t> firsts_bounds;
  options.first_done = [&firsts_bounds](int, const SearchReport& each) {
    EXPECT_LE(each.lower_bound, each.total);
    firsts_bounds.push_back(each.lower_bound);
  };
  const SearchReport report = search_optimal(game, Objective::Guessed, options);
  EXPECT_EQ(count_guesses(game, report.strategy, Objective::Guessed).guesses(), report.total);
  EXPECT_LE(report.lower_bound, c.optimum);
  EXPECT_GE(report.total, c.optimum);
  EXPECT_EQ(report.proven(), report.total == c.optimum && report.lower_bound == c.optimum);
  ASSERT_FALSE(firsts_bounds.empty());
  EXPECT_EQ(report.lower_bound, *std::min_element(firsts_bounds.begin(), firsts_bounds.end()));
  if (c.seconds == 0) {
    EXPECT_FALSE(report.proven());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Deadlines, SearchCutShort,
    ::testing::Values(CutShortCase{"defaultStoppedAtOnce", 4, 10, false, 26274, 0},
                      CutShortCase{"defaultInATenthOfASecond", 4, 10, false, 26274, 0.1},
                      CutShortCase{"mastermindStoppedAtOnce", 4, 6, true, 5625, 0},
                      CutShortCase{"mastermindInTenSeconds", 4, 6, true, 5625, 10}),
    [](const ::testing::TestParamInfo<CutShortCase>& info) { return std::string(info.param.name); });

// Guesses answered alike may be mapped onto each other: after 0123 and 1032
// both answered 0A1B the relabelling that swaps them keeps the codes left,
// so fewer guesses need weighing, and every guess splits those codes as its
// canonical image does.
TEST(HistorySymmetry, MapsGuessesAnsweredAlikeOntoEachOther) {
  const SearchGame game(4, 10);
  const int first = game.index_of_code(123);
  const int second = game.index_of_code(1032);
  const AnswerClass answer = game.answer_class(0, 1);
  std::vector<int> left;
  for (int c = 0; c < game.size(); ++c) {
    if (game.answer(first, c) == answer && game.answer(second, c) == answer) left.push_back(c);
  }
  const HistorySymmetry each_own(game, {first, second});
  const HistorySymmetry alike(game, {first, second}, {answer, answer});
  int canonical_own = 0;
  int canonical_alike = 0;
  const auto part_sizes = [&](int g) {
    std::vector<int> sizes(game.answer_classes(), 0);
    for (const int c : left) ++sizes[game.answer(g, c)];
    std::sort(sizes.begin(), sizes.end());
    return sizes;
  };
  for (int g = 0; g < game.size(); ++g) {
    canonical_own += each_own.is_canonical(g) ? 1 : 0;
    canonical_alike += alike.is_canonical(g) ? 1 : 0;
    ASSERT_EQ(part_sizes(alike.canonical(g)), part_sizes(g)) << "guess " << game.text(g);
  }
  EXPECT_LT(canonical_alike, canonical_own);
}

// Guesses that a relabelling keeping the history maps onto each other are
// tried once: after the first guess of four of ten, 20 kinds of second guess.
TEST(HistorySymmetry, LeavesTwentySecondGuessesAfterTheFirst) {
  const SearchGame game(4, 10);
  const HistorySymmetry symmetry(game, {0});
  int canonical = 0;
  for (int g = 0; g < game.size(); ++g) {
    const int image = symmetry.canonical(g);
    ASSERT_LE(image, g);
    canonical += image == g ? 1 : 0;
    ASSERT_EQ(symmetry.is_canonical(g), image == g);
    // A relabelling keeps every answer to the first guess.
    ASSERT_EQ(game.answer(0, image), game.answer(0, g));
  }
  EXPECT_EQ(canonical, 20);
  EXPECT_TRUE(HistorySymmetry(game, {0, game.index_of_code(4567), game.index_of_code(8901),
                                     game.index_of_code(2468)})
                  .trivial());
}

// Deep in a search the identity is the only relabelling that keeps the
// history and only unused symbols may be renamed: the quick test of a
// canonical code must agree with the code's canonical image, with and
// without repeats.
TEST(HistorySymmetry, WithTheIdentityAloneOnlyUnusedSymbolsAreRenamed) {
  for (const bool repeats : {false, true}) {
    const SearchGame game(4, 10, repeats);
    // Codes as the program holds them: 0123 is 123.
    const std::vector<std::vector<Code>> histories = {
        {123, 4510, 2054, 1342},
        {123, 1245, 4031},
        {123, 4567, 415, 6273, 5601},
    };
    for (const std::vector<Code>& guesses : histories) {
      std::vector<int> history;
      for (const Code code : guesses) history.push_back(game.index_of_code(code));
      const HistorySymmetry symmetry(game, history);
      int canonical = 0;
      for (int g = 0; g < game.size(); ++g) {
        const int image = symmetry.canonical(g);
        ASSERT_EQ(symmetry.is_canonical(g), image == g) << game.text(g) << " after " << history.size() << " guesses";
        canonical += image == g ? 1 : 0;
      }
      EXPECT_LT(canonical, game.size()) << "no unused symbols to rename after " << history.size() << " guesses";
    }
  }
}

// A set that lacks some symbols is split alike by guesses that differ
// only in which of those they hold, and only one of them is weighed; yet
// every split some code makes must still be made by a guess weighed.
// After a history that every relabelling but the identity breaks, with and
// without repeats, for sets lacking the highest symbols and sets lacking
// others, the lowest among them.
TEST(GuessesWeighed, MakeEverySplitOfASetLackingSymbols) {
  struct Case {
    Rules rules;
    std::vector<int> history;  // texts' codes
    std::uint32_t lacking;     // one bit a symbol
  };
  const std::vector<std::string> four_of_eight = {"0123", "4567", "0246", "1357"};
  const std::vector<std::string> four_of_six_repeats = {"0012", "3345", "0314", "2251"};
  for (const auto& [rules, texts, lacking] :
       {std::tuple{Rules{4, 8, false}, four_of_eight, 0b11000000u}, std::tuple{Rules{4, 8, false}, four_of_eight, 0b01010010u},
        std::tuple{Rules{4, 8, false}, four_of_eight, 0b00001001u},
        std::tuple{Rules{4, 6, true}, four_of_six_repeats, 0b110000u}, std::tuple{Rules{4, 6, true}, four_of_six_repeats, 0b010011u}}) {
    const SearchGame game(rules);
    SCOPED_TRACE(std::to_string(rules.positions) + " of " + std::to_string(rules.symbols) + " lacking " +
                 std::to_string(lacking));
    std::vector<int> history;
    for (const std::string& text : texts) {
      Code code = 0;
      for (const char symbol : text) code = code * 10 + (symbol - '0');
      history.push_back(game.index_of_code(code));
    }
    std::vector<CodeIndex> set;
    for (int c = 0; c < game.size(); ++c) {
      bool holds_one = false;
      for (int p = 0; p < game.positions(); ++p) holds_one = holds_one || ((lacking >> game.symbols_of(c)[p]) & 1) != 0;
      if (!holds_one && c % 3 != 0) set.push_back(static_cast<CodeIndex>(c));
    }
    const int n = static_cast<int>(set.size());
    const auto split_of = [&](int g) {
      std::vector<int> answers;
      for (const CodeIndex c : set) answers.push_back(game.answer(g, c));
      return answers;
    };
    SetSearch search(game, Objective::Guessed);
    int parts_limit = 0;
    const std::vector<int> weighed = search.ordered_guesses(set.data(), n, history, parts_limit);
    std::set<std::vector<int>> made;
    for (const int g : weighed) made.insert(split_of(g));
    int splitting = 0;
    for (int g = 0; g < game.size(); ++g) {
      const std::vector<int> answers = split_of(g);
      if (std::count(answers.begin(), answers.end(), answers.front()) == n) continue;  // splits nothing
      ++splitting;
      ASSERT_TRUE(made.count(answers) == 1) << "no guess weighed splits as " << game.text(g) << " does";
    }
    EXPECT_LT(weighed.size(), static_cast<std::size_t>(splitting));  // and some were left out
  }
}

// The packed counters (one word per guess for small sets, two for larger
// ones, counted directly beyond) must summarise each split exactly as
// counting it one guess at a time does: for every code weighed, and for a
// few guesses, whose answers are counted from rows cut down to them; with
// four positions' answers and five's.
TEST(SplitScan, PackedSummariesEqualDirectCounts) {
  for (const Rules rules : {Rules{4, 10, false}, Rules{5, 7, false}}) {
    SCOPED_TRACE(std::to_string(rules.positions) + " of " + std::to_string(rules.symbols));
    const SearchGame game(rules);
    std::mt19937 random(42);
    std::vector<int> every(static_cast<std::size_t>(game.size()));
    std::iota(every.begin(), every.end(), 0);
    std::vector<int> few;
    for (int g = 0; g < game.size(); g += 7) few.push_back(g);
    for (const Objective objective : {Objective::Named, Objective::Guessed}) {
      AnswerRows rows(game);
      SplitScanner scanner(rows, objective);
      for (const int n : {1, 2, 7, 15, 16, 100, 255, 256, 700}) {
        std::vector<CodeIndex> set(every.begin(), every.end());
        std::shuffle(set.begin(), set.end(), random);
        set.resize(n);
        std::sort(set.begin(), set.end());
        for (const std::vector<int>* guesses : {&every, &few}) {
          std::vector<SplitSummary> scanned;
          const int most_parts = scanner.scan(set.data(), n, game.possible_answers(), *guesses, scanned);
          const int limit = std::min(game.possible_answers(), most_parts);
          int most_counted = 0;
          for (std::size_t i = 0; i < guesses->size(); i += guesses == &every ? 7 : 1) {
            const int g = (*guesses)[i];
            const SplitSummary counted = scanner.summarise(g, set.data(), n, limit);
            const SplitSummary& read = scanned[i];
            most_counted = std::max(most_counted, counted.parts);
            ASSERT_EQ(read.lower, counted.lower) << n << " " << g;
            ASSERT_EQ(read.settled_cost, counted.settled_cost) << n << " " << g;
            ASSERT_EQ(read.parts, counted.parts) << n << " " << g;
            ASSERT_EQ(read.spread, counted.spread) << n << " " << g;
          }
          EXPECT_LE(most_counted, most_parts);
        }
      }
    }
  }
}

// A guess from outside a set gets no exact answer: its size plus the
// bounds of the parts it makes is never below the set's outside bound, for
// any guess at any set, under any parts limit; and the bound is not merely
// the whole set's.
TEST(SizeBounds, NoGuessFromOutsideASetCostsLessThanTheOutsideBound) {
  for (const bool repeats : {false, true}) {
    const SearchGame game(4, repeats ? 6 : 10, repeats);
    std::mt19937 random(7);
    for (const Objective objective : {Objective::Named, Objective::Guessed}) {
      const SizeBounds bounds(game, objective);
      bool above_the_whole_bound = false;
      for (const int n : {3, 5, 9, 14, 20, 28, 40, 64}) {
        std::vector<CodeIndex> set(static_cast<std::size_t>(game.size()));
        std::iota(set.begin(), set.end(), CodeIndex{0});
        std::shuffle(set.begin(), set.end(), random);
        set.resize(static_cast<std::size_t>(n));
        for (const int limit : {3, 8, game.possible_answers()}) {
          const int outside = bounds.outside(n, limit);
          above_the_whole_bound = above_the_whole_bound || outside > bounds.of(n, limit);
          for (int g = 0; g < game.size(); ++g) {
            if (std::find(set.begin(), set.end(), g) != set.end()) continue;
            std::vector<int> sizes(static_cast<std::size_t>(game.answer_classes()), 0);
            for (const CodeIndex c : set) ++sizes[static_cast<std::size_t>(game.answer(g, c))];
            int parts = 0;
            int cost = n;
            for (const int size : sizes) {
              if (size == 0) continue;
              ++parts;
              cost += bounds.of(size, limit);
            }
            if (parts > limit) continue;  // not a split that limit allows
            ASSERT_GE(cost, outside) << n << " codes, limit " << limit << ", guess " << game.text(g);
          }
        }
      }
      EXPECT_TRUE(above_the_whole_bound);
    }
  }
}

}  // namespace
}  // namespace abguess
