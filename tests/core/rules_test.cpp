/*
 * Checks the rule-dependent scoring, code listing, score sets, rule and alphabet checks, and
 * notation against hand-worked examples. A score is A * 10 + B, so 22 is two symbols in place and
 * two elsewhere. Each parameterized suite runs one test body over a table of rules, while the
 * plain tests call the free functions directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/code.h"
#include "core/notation.h"
#include "core/rules.h"

namespace abguess {
namespace {

// A score under some rules, with the codes as the player writes them.
struct RuleScoreCase {
  Rules rules;
  const char* secret;
  const char* guess;
  // A * 10 + B. For example, 1122 against 1212 matches in the first and last places and swaps the
  // middle two, giving 22.
  Score expected;
};

class RuleScoreTest : public ::testing::TestWithParam<RuleScoreCase> {};

TEST_P(RuleScoreTest, CountsWhitePegsAsTheBoardGameDoes) {
  const RuleScoreCase c = GetParam();
  const Notation notation(c.rules);
  // Every case's codes must parse under its rules, because the optional is dereferenced unchecked.
  const Code secret = *notation.parse(c.secret);
  const Code guessed = *notation.parse(c.guess);
  EXPECT_EQ(score(c.rules, guessed, secret), c.expected) << c.guess << " against " << c.secret;
  // The board game's answer does not depend on which code is the secret.
  EXPECT_EQ(score(c.rules, secret, guessed), c.expected) << c.secret << " against " << c.guess;
}

// The fields are, in order: positions, symbols, and whether symbols may repeat. The rules_problem
// message for Rules{5, 4, false} bears this out.
constexpr Rules FOUR_OF_TEN_REPEATS{4, 10, true};

// For 1123 against 3111, only the second place matches, so A = 1. Of the rest, 1,2,3 against 3,1,1
// share one 1 and the 3, so B = 2, and the score is 12. For 000001 against 100000, four middle 0s
// match and the end 0 and 1 swap, giving 42.
INSTANTIATE_TEST_SUITE_P(
    Traps, RuleScoreTest,
    ::testing::Values(
        // A repeated symbol counts no more often than the other code has it.
        RuleScoreCase{FOUR_OF_TEN_REPEATS, "1122", "2211", 4}, RuleScoreCase{FOUR_OF_TEN_REPEATS, "1122", "1212", 22},
        RuleScoreCase{FOUR_OF_TEN_REPEATS, "1122", "1111", 20}, RuleScoreCase{FOUR_OF_TEN_REPEATS, "1234", "1111", 10},
        RuleScoreCase{FOUR_OF_TEN_REPEATS, "1123", "3111", 12}, RuleScoreCase{FOUR_OF_TEN_REPEATS, "0000", "0000", 40},
        RuleScoreCase{FOUR_OF_TEN_REPEATS, "0012", "1200", 4}, RuleScoreCase{FOUR_OF_TEN_REPEATS, "5555", "1234", 0},
        RuleScoreCase{Rules{6, 10, true}, "112233", "332211", 24},
        RuleScoreCase{Rules{6, 10, true}, "000001", "100000", 42},
        RuleScoreCase{Rules{3, 10, false}, "012", "210", 12}, RuleScoreCase{Rules{1, 2, false}, "0", "1", 0},
        RuleScoreCase{Rules{5, 8, false}, "01234", "43210", 14}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Rules{} is the four-different-digits game of 5040 codes, so its score must agree with the plain
// guess for every sampled pair.
TEST(RuleScoreTest, ClassicRulesScoreAsGuessDoes) {
  const Rules classic;
  for (const Code x : {123, 4567, 9876, 1032}) {
    for (const Code y : {123, 3210, 5678, 1234}) EXPECT_EQ(score(classic, x, y), guess(x, y));
  }
}

struct CountCase {
  Rules rules;
  int codes;
};

class RulesCountTest : public ::testing::TestWithParam<CountCase> {};

// all_codes lists every code once, ascending, and only codes of the rules;
// its length is code_count; and every score it meets is a possible one.
TEST_P(RulesCountTest, ListsEveryCodeOnceInOrder) {
  const CountCase c = GetParam();
  // The counts are products: 10 * 9 * 8 * 7 = 5040 without repeats, and 6^4 = 1296 or 8^5 = 32768
  // with them.
  EXPECT_EQ(c.rules.code_count(), c.codes);
  const std::vector<Code> codes = all_codes(c.rules);
  ASSERT_EQ(static_cast<int>(codes.size()), c.codes);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_TRUE(is_code(c.rules, codes[i])) << codes[i];
    if (i > 0) {
      EXPECT_LT(codes[i - 1], codes[i]);
    }
  }
  std::set<Score> met;
  // A step of 1 + size / 300 picks about 300 guesses, every 17th of 5040. Each is scored against
  // all codes, itself included, so the largest score met must be the exact one.
  for (std::size_t i = 0; i < codes.size(); i += 1 + codes.size() / 300) {
    for (const Code y : codes) met.insert(score(c.rules, codes[i], y));
  }
  for (const Score s : met) EXPECT_TRUE(is_possible_score(c.rules, s)) << s;
  EXPECT_EQ(*met.rbegin(), c.rules.exact());
}

INSTANTIATE_TEST_SUITE_P(RuleSets, RulesCountTest,
                         ::testing::Values(CountCase{Rules{}, 5040}, CountCase{MASTERMIND_RULES, 1296},
                                           CountCase{Rules{2, 3, true}, 9}, CountCase{Rules{3, 10, false}, 720},
                                           CountCase{Rules{5, 8, true}, 32768}, CountCase{Rules{1, 2, false}, 2},
                                           CountCase{Rules{6, 6, false}, 720}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(RulesTest, PossibleScoresFollowThePositions) {
  // Four places allow A + B of at most 4. 31 is absent because, with three in place, the one
  // symbol left cannot sit misplaced.
  EXPECT_EQ(possible_scores(Rules{}), (std::vector<Score>{0, 1, 2, 3, 4, 10, 11, 12, 13, 20, 21, 22, 30, 40}));
  EXPECT_EQ(possible_scores(Rules{1, 5, false}), (std::vector<Score>{0, 10}));
  // Two places with repeats allow 0A2B but not 1A1B, for the same reason.
  EXPECT_EQ(possible_scores(Rules{2, 5, true}), (std::vector<Score>{0, 1, 2, 10, 20}));
  EXPECT_FALSE(is_possible_score(MASTERMIND_RULES, 31));
  EXPECT_FALSE(is_possible_score(MASTERMIND_RULES, 5));
  EXPECT_FALSE(is_possible_score(MASTERMIND_RULES, -1));
  EXPECT_TRUE(is_possible_score(Rules{6, 10, true}, 60));
  // 60 is exact for six positions, and 51 is impossible as 31 is for four.
  EXPECT_FALSE(is_possible_score(Rules{6, 10, true}, 51));
}

// Whether some code answers a guess so: only what the guess allows.
TEST(RulesTest, SomeCodeAnswersOnlyWhatTheGuessAllows) {
  struct Case {
    Rules rules;
    Code guess;
    Score answer;
    bool given;
  };
  for (const Case& c : std::vector<Case>{
           {Rules{}, 123, 0, true}, {Rules{}, 123, 4, true}, {Rules{}, 123, 31, false},
           // Four of five symbols: every code shares three with 0123 at least.
           {Rules{4, 5, false}, 123, 0, false}, {Rules{4, 5, false}, 123, 3, true},
           // 1111 shares only 1s, each in place or nowhere: no B.
           {MASTERMIND_RULES, 1111, 1, false}, {MASTERMIND_RULES, 1111, 4, false}, {MASTERMIND_RULES, 1111, 30, true},
           {MASTERMIND_RULES, 1122, 4, true},
           {Rules{1, 3, false}, 1, 10, true}, {Rules{1, 3, false}, 1, 1, false}}) {
    EXPECT_EQ(some_code_answers(c.rules, c.guess, c.answer), c.given) << c.guess << " " << c.answer;
  }
}

TEST(RulesTest, RulesThatCannotBePlayedSayWhy) {
  // An empty optional means the rules can be played. {6, 2, true} plays because repeats let two
  // symbols fill six places. Each refused rule set below must yield some message, and only its
  // presence is checked.
  EXPECT_FALSE(rules_problem(Rules{}));
  EXPECT_FALSE(rules_problem(Rules{6, 2, true}));
  EXPECT_EQ(rules_problem(Rules{5, 4, false}).value_or(""),
            "a code of 5 different symbols needs at least 5 symbols, not 4; give more --symbols, fewer "
            "--positions, or --repeats");
  EXPECT_TRUE(rules_problem(Rules{7, 10, true}));
  EXPECT_TRUE(rules_problem(Rules{0, 10, true}));
  EXPECT_TRUE(rules_problem(Rules{4, 11, true}));
  EXPECT_TRUE(rules_problem(Rules{4, 1, true}));
}

TEST(NotationTest, AlphabetWritesAndReadsSymbolsInEitherCase) {
  // Code 123 is the symbols 0,1,2,3 with the leading 0 dropped, so it reads RGBY, and 55 is 0055,
  // RRWW. Parsing ignores case but wants exactly four known letters.
  const Notation colours(MASTERMIND_RULES, "RGBYOW");
  EXPECT_EQ(colours.parse("rgby"), std::optional<Code>(123));
  EXPECT_EQ(colours.parse("RRWW"), std::optional<Code>(55));
  EXPECT_EQ(colours.text(55), "RRWW");
  EXPECT_FALSE(colours.parse("RGBX"));
  EXPECT_FALSE(colours.parse("RGB"));
  EXPECT_FALSE(colours.parse("RGBYO"));
  EXPECT_EQ(colours.kind(), "4 symbols from RGBYOW");
  EXPECT_EQ(colours.example(), "RGBY");

  // With no alphabet, the symbols are the digits below the symbol count, and code 42 is written
  // with its leading zero.
  const Notation three(Rules{3, 5, false});
  EXPECT_EQ(three.parse("042"), std::optional<Code>(42));
  EXPECT_FALSE(three.parse("044"));  // repeats are off
  EXPECT_FALSE(three.parse("045"));  // 5 is not a symbol of five
  EXPECT_EQ(three.kind(), "3 different symbols from 01234");
  EXPECT_EQ(Notation().kind(), "four different digits");
  EXPECT_EQ(Notation().text(123), "0123");
}

TEST(NotationTest, AlphabetProblems) {
  EXPECT_FALSE(alphabet_problem("RGBYOW", 6));
  // Each is refused: five or seven letters for six symbols, r repeating R (since symbols are read
  // in either case), a blank, a colon, and the empty string.
  for (const std::string bad : {"RGBYO", "RGBYOWX", "RGBYOr", "RG YOW", "RG:YOW", ""}) {
    EXPECT_TRUE(alphabet_problem(bad, 6)) << bad;
  }
}

}  // namespace
}  // namespace abguess
