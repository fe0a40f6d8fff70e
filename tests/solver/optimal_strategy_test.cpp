// The compiled-in optimal strategy: a well-formed tree that covers every
// honest game, never wastes a guess, plays from any first guess, and keeps
// its total, the figure abguess-solve proved least.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/evaluation.h"
#include "dialogue/game.h"
#include "honest_game.h"
#include "solver/optimal_strategy.h"
#include "core/rules.h"
#include "solver/strategy_file.h"
#include "core/store.h"

namespace abguess {
namespace {

std::vector<Code> every_code() {
  Store full;
  reset(full);
  return {full.l.begin(), full.l.begin() + full.ln};
}

// Walks the tree with the set of codes each decision faces.
void check_decisions(const StrategyTree& tree, std::int32_t node, const std::vector<Code>& live, int& decisions) {
  ++decisions;
  const Code g = tree.nodes[node].guess;
  std::vector<std::vector<Code>> parts(EXACT + 1);
  for (const Code c : live) parts[guess(c, g)].push_back(c);
  int nonempty = 0;
  for (const auto& part : parts) nonempty += part.empty() ? 0 : 1;
  ASSERT_GT(nonempty, 1) << "guess " << g << " splits nothing among " << live.size() << " codes";
  for (Score answer = 0; answer <= EXACT; ++answer) {
    const std::int32_t next = tree.nodes[node].next[answer];
    if (parts[answer].size() <= 1) {
      // One code left is named, none left cannot be answered: no decision.
      EXPECT_EQ(next, StrategyTree::NO_NODE) << "after guess " << g << " answer " << answer;
      continue;
    }
    ASSERT_NE(next, StrategyTree::NO_NODE) << "no decision after guess " << g << " answer " << answer;
    check_decisions(tree, next, parts[answer], decisions);
  }
}

TEST(OptimalTree, CoversEveryHonestAnswerAndEveryDecisionSplitsItsSet) {
  const StrategyTree& tree = optimal_decision_tree();
  ASSERT_EQ(tree.nodes.front().guess, TREE_FIRST_GUESS);
  int decisions = 0;
  check_decisions(tree, 0, every_code(), decisions);
  // Every decision in the text is reached: none is left over.
  EXPECT_EQ(decisions, static_cast<int>(tree.nodes.size()));
}

// The bench signature of the optimal strategy: its distribution from 0123.
// It changes only when a new search writes a new tree of the same total.
TEST(OptimalTree, DistributionFrom0123) {
  OptimalStrategy optimal;
  const StrategyResult result = evaluate_first_guess(123, optimal);
  EXPECT_EQ(result.tally.secrets_by_guesses, (std::vector<std::int64_t>{0, 1, 10, 323, 2311, 2253, 142}));
  EXPECT_EQ(result.tally.guesses(), 22351);
}

TEST(OptimalTree, EveryFirstGuessGivesTheSameTotal) {
  OptimalStrategy optimal;
  for (const Code first : every_code()) {
    const StrategyResult result = evaluate_first_guess(first, optimal);
    ASSERT_EQ(result.tally.guesses(), 22351) << "first guess " << first;
    ASSERT_EQ(result.tally.games(), CODE_COUNT);
  }
}

// Through the game itself, as a user meets it: every secret is named.
TEST(OptimalTree, TheGameNamesEverySecretFromSeveralFirstGuesses) {
  OptimalStrategy optimal;
  for (const Code first : {123, 9876, 5024, 1357}) {
    for (const Code secret : every_code()) {
      const testing::HonestGame honest = testing::play_honestly(first, secret, optimal);
      std::string typed;
      for (const Code g : honest.guesses) typed += testing::answer_text(guess(secret, g)) + "\n";
      std::istringstream in(typed);
      std::ostringstream out, err;
      const auto game = std::make_unique<Game>(in, out, err, optimal);
      ASSERT_EQ(game->AI(testing::slot_of(first)), GameEnd::Solved) << first << " " << secret;
      ASSERT_EQ(out.str(), testing::clean_transcript(honest))
          << first << " " << secret;
      ASSERT_EQ(honest.named, secret);
    }
  }
}

TEST(Relabel, MapsTheTreeFirstGuessToAnyFirstGuessAndKeepsEveryAnswer) {
  const std::vector<Code> codes = every_code();
  for (const Code first : {123, 9876, 5024, 1357, 4790}) {
    EXPECT_EQ(relabel(TREE_FIRST_GUESS, first), first);
    for (std::size_t i = 0; i < codes.size(); i += 37) {
      for (std::size_t j = 0; j < codes.size(); j += 41) {
        ASSERT_EQ(guess(relabel(codes[i], first), relabel(codes[j], first)), guess(codes[i], codes[j]));
      }
    }
  }
}

struct BadTree {
  std::string name;
  std::string text;
};

void PrintTo(const BadTree& bad, std::ostream* os) { *os << bad.name; }

class MalformedTree : public ::testing::TestWithParam<BadTree> {};

TEST_P(MalformedTree, IsRefused) { EXPECT_THROW(parse_strategy_tree(GetParam().text), std::invalid_argument); }

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedTree,
    ::testing::Values(BadTree{"Empty", "# nothing\n"}, BadTree{"NoColon", "0123\n"},
                      BadTree{"NotACode", ": 0113\n"}, BadTree{"BadAnswer", ": 0123\n0X1B: 4567\n"},
                      BadTree{"ImpossibleAnswer", ": 0123\n3A1B: 4567\n"},
                      BadTree{"GoesOnAfterExact", ": 0123\n4A0B: 4567\n"},
                      BadTree{"ParentMissing", ": 0123\n0A1B 0A2B: 4567\n"},
                      BadTree{"Twice", ": 0123\n0A1B: 4567\n0A1B: 4568\n"},
                      BadTree{"RootNotFirst", "0A1B: 4567\n: 0123\n"}),
    [](const auto& info) { return info.param.name; });

TEST(WellFormedTree, IsReadWithCommentsAndBlankLines) {
  const StrategyTree tree = parse_strategy_tree("# a comment\n: 0123\n\n0A1B: 4567\n0A1B 0A2B: 5678\n");
  ASSERT_EQ(tree.nodes.size(), 3u);
  EXPECT_EQ(tree.nodes[0].guess, 123);
  EXPECT_EQ(tree.nodes[tree.nodes[0].next[1]].guess, 4567);
  EXPECT_EQ(tree.nodes[tree.nodes[tree.nodes[0].next[1]].next[2]].guess, 5678);
}

}  // namespace
}  // namespace abguess

namespace abguess {
namespace {

// The compiled-in strategies of every rule set and objective keep the
// totals the exact search proved: the classic game's 22351 (named) and the
// published 26274 (guessed), the board game's 4596 (named) and the
// published 5625 (guessed, Koyama and Lai).
struct CompiledCase {
  Rules rules;
  Objective objective;
  std::int64_t total;
};

class CompiledStrategies : public ::testing::TestWithParam<CompiledCase> {};

TEST_P(CompiledStrategies, KeepTheirProvenTotalsFromEveryFirstGuessOfTheirShape) {
  const CompiledCase& c = GetParam();
  const auto file = compiled_optimal_strategy(c.rules, c.objective);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->rules, c.rules);
  EXPECT_EQ(file->objective, c.objective);
  OptimalStrategy optimal(file);
  const Code own = *optimal.own_first_guess();
  const std::vector<Code> codes = all_codes(c.rules);
  int firsts = 0;
  for (std::size_t i = 0; i < codes.size(); i += 97) {
    const Code first = codes[i];
    if (!optimal.plays_from(first)) continue;
    ++firsts;
    const StrategyResult result = evaluate_first_guess(first, optimal, c.rules);
    const std::int64_t total =
        c.objective == Objective::Named ? result.tally.guesses() : result.guesses_with_final();
    EXPECT_EQ(total, c.total) << "first guess " << first;
    EXPECT_EQ(result.tally.games(), static_cast<std::int64_t>(codes.size()));
  }
  EXPECT_GT(firsts, 1);
  EXPECT_TRUE(optimal.plays_from(own));
}

INSTANTIATE_TEST_SUITE_P(RuleSets, CompiledStrategies,
                         ::testing::Values(CompiledCase{Rules{}, Objective::Named, 22351},
                                           CompiledCase{Rules{}, Objective::Guessed, 26274},
                                           CompiledCase{MASTERMIND_RULES, Objective::Named, 4596},
                                           CompiledCase{MASTERMIND_RULES, Objective::Guessed, 5625}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Within a limit on guesses: the least total of all where its strategy
// keeps the limit (the classic game's guessed optimum finishes within 7),
// the board game's within 5 searched under it (5626, published by Koyama
// and Lai), and none compiled in where the search must settle it.
struct LimitedCase {
  Rules rules;
  Objective objective;
  int max_guesses;
  std::optional<std::int64_t> total;  // nothing: none compiled in
  bool least_of_all;                  // the strategy of least total with no limit
};

class CompiledStrategiesWithinALimit : public ::testing::TestWithParam<LimitedCase> {};

TEST_P(CompiledStrategiesWithinALimit, KeepTheLimitWithTheirTotals) {
  const LimitedCase& c = GetParam();
  const auto file = compiled_optimal_strategy(c.rules, c.objective, c.max_guesses);
  if (!c.total) {
    EXPECT_EQ(file, nullptr);
    return;
  }
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file == compiled_optimal_strategy(c.rules, c.objective), c.least_of_all);
  EXPECT_LE(worst_case_guesses(file->tree, c.rules, c.objective), c.max_guesses);
  OptimalStrategy optimal(file);
  const StrategyResult result = evaluate_first_guess(*optimal.own_first_guess(), optimal, c.rules);
  EXPECT_EQ(c.objective == Objective::Named ? result.tally.guesses() : result.guesses_with_final(), *c.total);
  // Played, no secret takes more guesses than the limit.
  const int played_worst = c.objective == Objective::Named
                               ? result.tally.worst()
                               : std::max(result.tally.worst(), result.tally_with_final.worst());
  EXPECT_LE(played_worst, c.max_guesses);
}

INSTANTIATE_TEST_SUITE_P(RuleSets, CompiledStrategiesWithinALimit,
                         ::testing::Values(LimitedCase{Rules{}, Objective::Guessed, 7, 26274, true},
                                           LimitedCase{Rules{}, Objective::Guessed, 6, std::nullopt, false},
                                           LimitedCase{MASTERMIND_RULES, Objective::Guessed, 6, 5625, true},
                                           LimitedCase{MASTERMIND_RULES, Objective::Guessed, 5, 5626, false},
                                           LimitedCase{MASTERMIND_RULES, Objective::Guessed, 4, std::nullopt, false},
                                           LimitedCase{MASTERMIND_RULES, Objective::Named, 5, 4596, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The classic game's guessed optimum needs 7 guesses for some secret: the
// least worst case, so no limit below 7 keeps its total.
TEST(CompiledStrategiesWithinALimit, TheClassicGuessedOptimumNeedsSevenAtWorst) {
  const auto file = compiled_optimal_strategy(Rules{}, Objective::Guessed);
  EXPECT_EQ(worst_case_guesses(file->tree, Rules{}, Objective::Guessed), 7);
}

TEST(CompiledStrategies, NoneForOtherRules) {
  EXPECT_EQ(compiled_optimal_strategy(Rules{3, 10, false}, Objective::Named), nullptr);
  EXPECT_EQ(compiled_optimal_strategy(Rules{4, 10, true}, Objective::Guessed), nullptr);
}

constexpr const char* SMALL_HEADER =
    "# A strategy of least total guesses for the A/B game, objective guessed.\n"
    "# Rules: 2 positions, 3 symbols, repeats.\n";

struct BadFile {
  std::string name;
  std::string text;
  std::string reason;
};

void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.name; }

class MalformedStrategyFile : public ::testing::TestWithParam<BadFile> {};

// The reason names what is wrong, codes as the file writes them.
TEST_P(MalformedStrategyFile, IsRefusedWithItsReason) {
  try {
    parse_strategy_file(GetParam().text);
    ADD_FAILURE() << "read";
  } catch (const std::invalid_argument& refused) {
    EXPECT_EQ(std::string(refused.what()), GetParam().reason);
  }
}

// A whole strategy of 2 positions of 3 symbols with repeats, as the search
// writes it, less what each case breaks.
const std::string SMALL_TREE =
    ": 01\n0A0B: 22\n0A1B: 12\n0A1B 0A1B: 20\n0A2B: 10\n1A0B: 02\n1A0B 0A0B: 11\n1A0B 0A1B: 21\n1A0B 1A0B: 00\n";

const std::string OBJECTIVE_LINE = "# A strategy of least total guesses for the A/B game, objective guessed.\n";
const std::string LIMIT_FORM = "its limit line is not of the form '# Limit: every secret within 5 guesses.'";
const std::string RULES_FORM = "its rules line is not of the form '# Rules: 4 positions, 10 symbols, no repeats.'";

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedStrategyFile,
    ::testing::Values(
        BadFile{"NoRules", OBJECTIVE_LINE + SMALL_TREE,
                "it names no rules (a line such as '# Rules: 4 positions, 10 symbols, no repeats.')"},
        BadFile{"NoObjective", "# Rules: 2 positions, 3 symbols, repeats.\n" + SMALL_TREE,
                "it names no objective (a first line such as abguess-solve writes)"},
        BadFile{"BadRules", OBJECTIVE_LINE + "# Rules: 2 positions, many symbols, repeats.\n" + SMALL_TREE, RULES_FORM},
        // Read as a number that wraps around, this was 4 positions.
        BadFile{"HugePositions", OBJECTIVE_LINE + "# Rules: 4294967300 positions, 6 symbols, repeats.\n" + SMALL_TREE,
                RULES_FORM},
        BadFile{"SignedSymbols", OBJECTIVE_LINE + "# Rules: 2 positions, +3 symbols, repeats.\n" + SMALL_TREE, RULES_FORM},
        BadFile{"MoreAfterTheRules", OBJECTIVE_LINE + "# Rules: 2 positions, 3 symbols, repeats. and more\n" + SMALL_TREE,
                RULES_FORM},
        BadFile{"RulesTwice", std::string(SMALL_HEADER) + "# Rules: 2 positions, 4 symbols, repeats.\n" + SMALL_TREE,
                "it names its rules twice"},
        BadFile{"UnplayableRules", OBJECTIVE_LINE + "# Rules: 5 positions, 3 symbols, no repeats.\n" + SMALL_TREE,
                "its rules cannot be played: a code of 5 different symbols needs at least 5 symbols, not 3; give more "
                "--symbols, fewer --positions, or --repeats"},
        BadFile{"BadObjective", "# A strategy of least total guesses for the A/B game, objective most.\n"
                                "# Rules: 2 positions, 3 symbols, repeats.\n" + SMALL_TREE,
                "it names no objective guessed or named"},
        BadFile{"NotACodeOfTheRules", std::string(SMALL_HEADER) + ": 03\n", "not a code: 03"},
        BadFile{"MissingDecision", std::string(SMALL_HEADER) + ": 01\n0A0B: 22\n0A1B: 12\n0A1B 0A1B: 20\n0A2B: 10\n",
                "no decision after 1A0B, which leaves 4 codes"},
        BadFile{"GuessThatLearnsNothing", std::string(SMALL_HEADER) + ": 00\n0A0B: 00\n",
                "the guess 00 after 0A0B learns nothing"},
        BadFile{"CarriageReturnInsideALine", std::string(SMALL_HEADER) + ": 01\r0A0B: 22\n",
                "a carriage return stands inside a line"},
        BadFile{"LimitNotKept", std::string(SMALL_HEADER) + "# Limit: every secret within 2 guesses.\n" + SMALL_TREE,
                "it says every secret is found within 2 guesses, but some secret takes 3"},
        BadFile{"LimitOfNone", std::string(SMALL_HEADER) + "# Limit: every secret within 0 guesses.\n" + SMALL_TREE,
                LIMIT_FORM},
        BadFile{"LimitInWords", std::string(SMALL_HEADER) + "# Limit: every secret within three guesses.\n" +
                                    SMALL_TREE,
                LIMIT_FORM},
        BadFile{"LimitTwice", std::string(SMALL_HEADER) + "# Limit: every secret within 3 guesses.\n" +
                                  "# Limit: every secret within 4 guesses.\n" + SMALL_TREE,
                "it names its limit on guesses twice"}),
    [](const auto& info) { return info.param.name; });

// A missing decision deep in the tree is named by every answer that leads
// to it, and its codes keep their leading zeros.
TEST(StrategyFileTest, AMissingDecisionIsNamedByItsWholePath) {
  const std::string whole = strategy_file_header(Rules{}, Objective::Named, 22351) +
                            strategy_tree_text(compiled_optimal_strategy(Rules{}, Objective::Named)->tree, 4);
  std::string cut;
  std::istringstream lines(whole);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("0A1B 0A2B")) cut += line + "\n";
  }
  try {
    parse_strategy_file(cut);
    ADD_FAILURE() << "read";
  } catch (const std::invalid_argument& refused) {
    EXPECT_TRUE(std::string(refused.what()).starts_with("no decision after 0A1B 0A2B, which leaves ")) << refused.what();
  }
}

// A copy with Windows line ends reads as the original.
// A tree sent between processes as whole numbers comes back the same, and
// grafted below another decision it keeps every decision of its own.
TEST(StrategyTreeNumbers, TravelAndGraftWhole) {
  const StrategyTree& tree = compiled_optimal_strategy(Rules{}, Objective::Guessed)->tree;
  const std::vector<std::int32_t> numbers = flattened(tree);
  EXPECT_EQ(strategy_tree_text(unflattened(numbers), 4), strategy_tree_text(tree, 4));
  StrategyTree above;
  above.add(4567);
  above.nodes[0].next[0] = above.graft(tree);
  EXPECT_EQ(above.nodes.size(), tree.nodes.size() + 1);
  // Every decision of the tree, in order, now after 0A0B.
  std::string expected = ": 4567\n";
  std::istringstream below(strategy_tree_text(tree, 4));
  for (std::string line; std::getline(below, line);) expected += "0A0B" + std::string(line[0] == ':' ? "" : " ") + line + "\n";
  EXPECT_EQ(strategy_tree_text(above, 4), expected);
  std::vector<std::int32_t> broken = numbers;
  broken.pop_back();
  EXPECT_THROW(unflattened(broken), std::invalid_argument);
  std::vector<std::int32_t> looped = numbers;
  looped[1] = 0;  // the first decision leading to itself
  EXPECT_THROW(unflattened(looped), std::invalid_argument);
}

TEST(StrategyFileTest, ReadsACopyWithWindowsLineEnds) {
  std::string crlf;
  for (const char ch : std::string(SMALL_HEADER) + SMALL_TREE) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  const StrategyFile file = parse_strategy_file(crlf);
  EXPECT_EQ(file.rules, (Rules{2, 3, true}));
  EXPECT_EQ(strategy_tree_text(file.tree, 2), SMALL_TREE);
}

TEST(StrategyFileTest, ReadsWhatTheHeaderAndTheTreeSay) {
  const StrategyFile file = parse_strategy_file(std::string(SMALL_HEADER) + SMALL_TREE);
  EXPECT_EQ(file.rules, (Rules{2, 3, true}));
  EXPECT_EQ(file.objective, Objective::Guessed);
  EXPECT_EQ(file.tree.nodes.size(), 9u);
  // What the header writer writes, the reader reads.
  const StrategyFile again = parse_strategy_file(strategy_file_header(MASTERMIND_RULES, Objective::Named, 4596) +
                                                 strategy_tree_text(compiled_optimal_strategy(MASTERMIND_RULES, Objective::Named)->tree, 4));
  EXPECT_EQ(again.rules, MASTERMIND_RULES);
  EXPECT_EQ(again.objective, Objective::Named);
  EXPECT_FALSE(again.max_guesses.has_value());
}

// A limit the header records is read back, and the command that wrote it.
TEST(StrategyFileTest, RecordsTheLimitItWasSearchedUnder) {
  const Rules rules{2, 3, true};
  for (const bool least_worst : {false, true}) {
    const std::string header =
        strategy_file_header(rules, Objective::Guessed, 21, std::nullopt, GuessLimitNote{3, least_worst});
    EXPECT_NE(header.find(least_worst ? "# Limit: every secret within 3 guesses, the least worst case (proven).\n"
                                      : "# Limit: every secret within 3 guesses.\n"),
              std::string::npos)
        << header;
    EXPECT_NE(header.find(least_worst ? "abguess-solve --objective worst --positions 2"
                                      : "abguess-solve --objective guessed --max-guesses 3 --positions 2"),
              std::string::npos)
        << header;
    const StrategyFile file = parse_strategy_file(header + SMALL_TREE);
    EXPECT_EQ(file.max_guesses, 3);
    EXPECT_EQ(worst_case_guesses(file.tree, rules, Objective::Guessed), 3);
    EXPECT_EQ(worst_case_guesses(file.tree, rules, Objective::Named), 2);
  }
}

}  // namespace
}  // namespace abguess
