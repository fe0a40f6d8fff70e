// abguess-play in memory: the host's answers, the adversary and its par,
// the review's figures against the engine, and whole games typed into the
// dialogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/adversary.h"
#include "analysis/analysis.h"
#include "text/dialogue_text.h"
#include "text/guess_reader.h"
#include "analysis/host.h"
#include "dialogue/play_dialogue.h"
#include "core/notation.h"
#include "core/rules.h"
#include "text/report_format.h"
#include "analysis/review.h"
#include "analysis/rows.h"
#include "search/search_game.h"

namespace abguess {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<Row> random_rows(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> pick(0, CODE_COUNT - 1);
  const Code secret = code_at(pick(random));
  std::vector<Row> rows;
  for (int k = 0; k < count; ++k) {
    const Code g = code_at(pick(random));
    rows.push_back({g, guess(secret, g)});
  }
  return rows;
}

TEST(Adversary, KeepsTheMostCodesAndTiesToTheSmallerAnswer) {
  struct Case {
    std::vector<Row> rows;
    Code guess;
    Score expected;
  };
  const std::vector<Case> cases = {
      {{}, 123, 1},           // 0A1B keeps 1440 of 5040
      {{{123, 1}}, 123, 1},   // the same guess again keeps them all
      // Of the nine codes 0A4B leaves, 1032 answers 0A4B to four and 2A2B
      // to four: the smaller answer wins the tie.
      {{{123, 4}}, 1032, 4},
      // Of 1230 1302 2031 3012, 1302 answers 1A3B to two, 0A4B to one and
      // 4A0B to itself.
      {{{123, 4}, {1032, 22}}, 1302, 13},
  };
  for (const Case& c : cases) EXPECT_EQ(evil_answer(codes_fitting(c.rows), c.guess), c.expected) << c.guess;
}

TEST(Adversary, NeverLeavesNothingAndKeepsAsManyAsAnyAnswer) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> pick(0, CODE_COUNT - 1);
  for (int trial = 0; trial < 200; ++trial) {
    const std::vector<Row> rows = random_rows(random, trial % 4);
    const CodeSet set = codes_fitting(rows);
    const Code g = code_at(pick(random));
    const Score answer = evil_answer(set, g);
    std::map<Score, std::size_t> kept;
    for (const Score s : POSSIBLE_SCORES) kept[s] = (set & codes_fitting(Row{g, s})).count();
    ASSERT_GT(kept[answer], 0u);
    for (const auto& [s, n] : kept) {
      ASSERT_LE(n, kept[answer]);
      if (n == kept[answer]) {
        ASSERT_GE(s, answer) << "a tie must go to the smaller answer";
      }
    }
  }
}

// Without the search's table (rules too large for it) the adversary gives
// the same answers: checked where both can be worked out.
TEST(Adversary, AnswersTheSameFromTheScoresAlone) {
  std::mt19937 random(11);
  for (const Rules& rules : {Rules{}, MASTERMIND_RULES, Rules{3, 5, false}}) {
    const CodeSpace& space = code_space(rules);
    std::uniform_int_distribution<int> pick(0, space.size() - 1);
    for (int trial = 0; trial < 60; ++trial) {
      std::vector<Row> rows;
      for (int k = 0; k < trial % 3; ++k) {
        const Code g = space.code_at(pick(random));
        rows.push_back({g, score(rules, g, space.code_at(pick(random)))});
      }
      const CodeSet set = codes_fitting(rows, rules);
      if (set.none()) continue;
      const Code g = space.code_at(pick(random));
      ASSERT_EQ(evil_answer_by_scores(set, g, rules), evil_answer(set, g, rules)) << trial;
    }
  }
}

// The par by its plain definition: 1 for one code, else 1 + the least par
// of what the adversary keeps (the most codes, ties to the smaller answer),
// over every guess that teaches something.  No bound, order or symmetry.
int plain_par(const std::vector<int>& set, std::map<std::vector<int>, int>& memo) {
  if (set.size() == 1) return 1;
  if (const auto known = memo.find(set); known != memo.end()) return known->second;
  const SearchGame& game = four_of_ten();
  int best = 1 << 20;
  for (int g = 0; g < game.size(); ++g) {
    std::array<std::vector<int>, MAX_ANSWER_CLASSES> parts;
    for (const int c : set) parts[game.answer(g, c)].push_back(c);
    std::size_t kept = 0;
    for (int a = 0; a < game.answer_classes(); ++a) kept = parts[a].size() > parts[kept].size() ? a : kept;
    if (parts[kept].size() == set.size()) continue;
    best = std::min(best, 1 + plain_par(parts[kept], memo));
  }
  memo[set] = best;
  return best;
}

TEST(ParSearch, EqualsThePlainDefinitionOnSmallSets) {
  std::mt19937 random(8);
  ParSearch pars;
  int checked = 0;
  for (int trial = 0; trial < 200 && checked < 12; ++trial) {
    const std::vector<Row> rows = random_rows(random, 3 + trial % 3);
    const std::size_t n = codes_fitting(rows).count();
    if (n < 2 || n > 6) continue;
    std::map<std::vector<int>, int> memo;
    std::vector<int> set;
    for (const Code c : codes_in(codes_fitting(rows))) set.push_back(index_of_code(c));
    const ParValue found = pars.par(rows);
    ASSERT_EQ(found.par, plain_par(set, memo)) << "trial " << trial;
    EXPECT_EQ(pars.par_with(rows, found.guess).total, found.par);
    ++checked;
  }
  EXPECT_EQ(checked, 12);
}

// Out of time, the par search still answers at once with what is true: a
// guess, the guesses that surely finish with it, and a proven floor.
TEST(ParSearch, OutOfTimeGivesProvenBoundsAroundThePar) {
  // A slow position: the adversary's answers to 0123 then 0132.
  Host host = Host::adversary();
  for (const Code g : {123, 132}) host.guess(g);
  const std::vector<Row> rows = host.rows();
  ParSearch exact;
  const ParValue par = exact.par(rows);
  ASSERT_TRUE(par.proven());
  ParSearch hurried;
  const ParValue bounded = hurried.par(rows, Clock::now());
  EXPECT_FALSE(bounded.proven());
  EXPECT_LE(bounded.lower, par.par);
  EXPECT_GE(bounded.par, par.par);
  // The guess given reaches the figure given.
  EXPECT_EQ(exact.par_with(rows, bounded.guess).total, bounded.par);
  const Figure with = hurried.par_with(rows, par.guess, Clock::now());
  EXPECT_LE(with.lower, par.par);
  EXPECT_GE(with.total, par.par);
}

// A long session's memory stays within its limit, and answers stay exact.
TEST(ParSearch, MemoryStaysWithinItsLimit) {
  std::mt19937 random(12);
  ParSearch limited;
  limited.set_memory_limit(50);
  ParSearch unlimited;
  unlimited.set_memory_limit(std::numeric_limits<std::size_t>::max());
  for (int trial = 0; trial < 30; ++trial) {
    const std::vector<Row> rows = random_rows(random, 3);
    ASSERT_EQ(limited.par(rows).par, unlimited.par(rows).par) << "trial " << trial;
  }
  // Dropped only before a search, so at most one search's worth above it.
  EXPECT_LT(limited.memory_entries(), unlimited.memory_entries());
}

// The pars compiled in are what the search finds from nothing.
TEST(ParSearch, FindsTheParsItKnowsFromTheStart) {
  ParSearch searched(false);
  const std::vector<Row> first = {{123, evil_answer(codes_fitting(std::vector<Row>{}), 123)}};
  EXPECT_EQ(searched.par(first).par, PAR_AFTER_FIRST_GUESS);
  EXPECT_EQ(searched.par_with(first, BEST_AFTER_0123).total, PAR_AFTER_FIRST_GUESS);
  EXPECT_EQ(searched.par({}).par, WHOLE_GAME_PAR);
  // From any first guess, relabelled.
  ParSearch known;
  const std::vector<Row> other = {{5724, 1}};
  const ParValue after = known.par(other);
  EXPECT_EQ(after.par, PAR_AFTER_FIRST_GUESS);
  EXPECT_EQ(searched.par_with(other, after.guess).total, PAR_AFTER_FIRST_GUESS);
}

TEST(Review, FiguresAreTheEnginesFigures) {
  Analysis analysis(Objective::Guessed);
  std::mt19937 random(4);
  const std::vector<Row> rows = random_rows(random, 3);
  const Review review = review_game(played_straight(rows, {false, true}), analysis, std::chrono::steady_clock::now() + std::chrono::seconds(60));
  ASSERT_EQ(review.lines.size(), rows.size());
  double lost = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const RowGrade expected =
        analysis.grade(std::span<const Row>(rows).first(k), rows[k], Clock::now() + std::chrono::seconds(60));
    const ReviewLine& line = review.lines[k];
    EXPECT_EQ(line.grade.best.total, expected.best.total);
    EXPECT_EQ(line.grade.yours.total, expected.yours.total);
    EXPECT_EQ(line.grade.codes_before, expected.codes_before);
    EXPECT_DOUBLE_EQ(line.lost_most, static_cast<double>(expected.yours.total - expected.best.total) /
                                         expected.codes_before);
    EXPECT_EQ(line.hinted, k == 1);
    lost += line.lost_most;
  }
  EXPECT_DOUBLE_EQ(review.lost_most, lost);
  EXPECT_EQ(review.best_from_first.total, 26274);
}

TEST(Review, AgainstTheAdversaryComparesPars) {
  ParSearch pars;
  Host host = Host::adversary();
  for (const Code g : {123, 132, 4567}) host.guess(g);
  const Review review = review_adversary_game(played_straight(host.rows()), pars, std::chrono::steady_clock::now() + std::chrono::seconds(60));
  ASSERT_EQ(review.lines.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const std::span<const Row> before = std::span<const Row>(host.rows()).first(k);
    EXPECT_EQ(review.lines[k].grade.best.total, pars.par(before).par);
    EXPECT_EQ(review.lines[k].grade.yours.total, pars.par_with(before, host.rows()[k].guess).total);
    EXPECT_GE(review.lines[k].lost_most, 0);
  }
  EXPECT_EQ(review.best_from_first.total, WHOLE_GAME_PAR);
}

// A session typed into the dialogue in memory.
struct Played {
  std::string out;
  PlayEnd end;
  std::vector<Row> rows;
};

Played play(const std::string& typed, bool adversary = false, Code secret = 5678,
            Objective objective = Objective::Guessed) {
  static Analysis guessed(Objective::Guessed);
  static Analysis named(Objective::Named);
  static ParSearch pars;
  std::istringstream in(typed);
  std::ostringstream out;
  PlayDialogue dialogue(in, out, objective == Objective::Named ? named : guessed, pars, [secret] { return secret; },
                        PlayOptions{adversary, true, std::chrono::seconds(60), {}, std::nullopt});
  const PlayEnd end = dialogue.run();
  return {out.str(), end, dialogue.host().rows()};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PlayDialogue, AnswersEveryGuessExactlyAndReviewsTheGame) {
  const Played played = play("0123\n4567\n5678\nn\n");
  EXPECT_TRUE(played.out.starts_with(std::string(PLAY_GREETING) + "\n" + counting_text(Objective::Guessed) + "\n" + std::string(PLAY_PROMPT) + "0123: 0A0B\n"))
      << played.out;
  EXPECT_TRUE(contains(played.out, "4567: 0A3B\n")) << played.out;
  EXPECT_TRUE(contains(played.out, "5678: 4A0B\nFound 5678 in 3 guesses.\nReview ")) << played.out;
  EXPECT_TRUE(contains(played.out, "  1. 0123 0A0B, 5040 -> 360 codes: 5.21, as the best: none lost\n")) << played.out;
  EXPECT_TRUE(played.out.ends_with("you took 3 guesses.\n" + std::string(PLAY_AGAIN))) << played.out;
  EXPECT_EQ(played.end, PlayEnd::AtTheEnd);
}

TEST(PlayDialogue, RefusesWhatIsNotAGuessAndChangesNothing) {
  struct Case {
    std::string typed;
    std::string_view reason;
  };
  // One set of refusals, the same as abguess-hint's for the guess of a row.
  for (const Case& c : {Case{"abc", NOT_A_PLAY}, Case{"12", NOT_A_GUESS}, Case{"01234", NOT_A_GUESS},
                        Case{"1123", NOT_A_GUESS}, Case{"0123 1A2B", NOT_A_PLAY}, Case{"undo", NOTHING_TO_TAKE_BACK}}) {
    const Played played = play(c.typed + "\n");
    EXPECT_EQ(played.out, std::string(PLAY_GREETING) + "\n" + counting_text(Objective::Guessed) + "\n" + std::string(PLAY_PROMPT) + std::string(c.reason) + "\n" +
                              std::string(PLAY_PROMPT) + "\nThe secret was 5678.\n")
        << c.typed;
    EXPECT_TRUE(played.rows.empty());
    EXPECT_EQ(played.end, PlayEnd::MidGame);
  }
}

// The board game's rules in colours: white pegs counted for repeated
// symbols, letters read in either case, refusals that name the rules, and
// hints and the review from the search of the rules' own game.
TEST(PlayDialogueUnderOtherRules, PlaysTheBoardGameInColours) {
  const Notation colours(MASTERMIND_RULES, "RGBYOW");
  Analysis analysis(Objective::Guessed, MASTERMIND_RULES);
  ParSearch pars(true, MASTERMIND_RULES);
  const Code secret = *colours.parse("RRGG");
  std::istringstream in("0123\nhint\nrgby\nGGRR\nRRGG\nn\n");
  std::ostringstream out;
  PlayDialogue dialogue(in, out, analysis, pars, [secret] { return secret; },
                        PlayOptions{false, true, std::chrono::seconds(60), colours, std::nullopt});
  EXPECT_EQ(dialogue.run(), PlayEnd::AtTheEnd);
  const std::string text = out.str();
  EXPECT_TRUE(text.starts_with("I hold a secret of 4 symbols from RGBYOW (such as RGBY).\n")) << text;
  EXPECT_TRUE(contains(text, "A guess is 4 symbols from RGBYOW, such as RGBY.\n")) << text;
  // 4.34 guesses from the start: 5625 over 1296 codes, the published optimum.
  EXPECT_TRUE(contains(text, "Hint: RRGB (4.34 guesses on average from it on, proven best)")) << text;
  EXPECT_TRUE(contains(text, "RGBY: 1A1B\n")) << text;
  EXPECT_TRUE(contains(text, "GGRR: 0A4B\n")) << text;
  EXPECT_TRUE(contains(text, "RRGG: 4A0B\nFound RRGG in 3 guesses.\n")) << text;
  EXPECT_TRUE(contains(text, "  1. RGBY 1A1B, 1296 -> ")) << text;
  const std::vector<Row>& rows = dialogue.host().rows();
  ASSERT_EQ(rows.size(), 3u);
  for (const Row& row : rows) EXPECT_EQ(row.answer, score(MASTERMIND_RULES, secret, row.guess));
}

// The adversary under other rules keeps the most codes with every answer.
TEST(PlayDialogueUnderOtherRules, TheAdversaryKeepsTheMostCodes) {
  const Rules rules{3, 5, true};
  const Notation digits(rules);
  Analysis analysis(Objective::Guessed, rules);
  ParSearch pars(true, rules);
  std::istringstream in("012\n334\n");
  std::ostringstream out;
  PlayDialogue dialogue(in, out, analysis, pars, [] { return 0; }, PlayOptions{true, true, std::chrono::seconds(60), digits, std::nullopt});
  EXPECT_EQ(dialogue.run(), PlayEnd::MidGame);
  std::vector<Row> before;
  for (const Row& row : dialogue.host().rows()) {
    const CodeSet left = codes_fitting(before, rules);
    std::size_t most = 0;
    for (const Score answer : possible_scores(rules)) {
      most = std::max(most, (left & codes_fitting(Row{row.guess, answer}, rules)).count());
    }
    before.push_back(row);
    EXPECT_EQ(codes_fitting(before, rules).count(), most) << digits.text(row.guess);
  }
  EXPECT_EQ(before.size(), 2u);
}

TEST(PlayDialogue, RepeatsTheAnswerToARepeatedGuessAndTakesGuessesBack) {
  const Played played = play("0123\n0123\nundo\n4567\nundo\nundo\n");
  EXPECT_TRUE(contains(played.out, "0123: 0A0B\nYour guess : 0123: 0A0B\nYour guess : Took back 0123; it still counts.\n"))
      << played.out;
  EXPECT_TRUE(contains(played.out, "Took back 4567; it still counts.\nYour guess : Took back 0123; it still counts.\n"))
      << played.out;
  EXPECT_TRUE(played.rows.empty());
}

// Undo mends a slip, but the answer was shown: a guess taken back still
// counts, and the review says what it cost.
TEST(PlayDialogue, GuessesTakenBackStillCountAndAreReviewed) {
  const Played played = play("4567\nundo\n1289\nundo\n5678\nn\n");
  EXPECT_TRUE(contains(played.out, "Found 5678 in 3 guesses (2 taken back).\n")) << played.out;
  EXPECT_TRUE(contains(played.out, "  1. 4567 0A3B, taken back: 1.00 guesses lost\n")) << played.out;
  EXPECT_TRUE(contains(played.out, "  2. 1289 0A1B, taken back: 1.00 guesses lost\n")) << played.out;
  EXPECT_TRUE(contains(played.out, "  3. 5678 4A0B, 5040 -> 1 code: ")) << played.out;
  EXPECT_TRUE(contains(played.out, "you took 3 guesses.")) << played.out;
  EXPECT_FALSE(contains(played.out, "In all: none lost")) << played.out;
}

// Counting until one code is left, typing that code costs nothing: not in
// the review, whatever a hint said before it.
TEST(PlayDialogue, UnderNamedTheLastCodeTypedCostsNothing) {
  const Played played = play("0123\n4567\n0678\nhint\n5678\nn\n", false, 5678, Objective::Named);
  EXPECT_TRUE(contains(played.out, "Hint: 5678 (the only code left)\n")) << played.out;
  EXPECT_TRUE(contains(played.out, "  4. 5678 4A0B, 1 -> 1 code: 0.00, as the best: none lost (after a hint)\n"))
      << played.out;
}

// Input that ends in the middle of a game still shows the secret, and ends
// the output with a line break; quit is the player's wish.
TEST(PlayDialogue, EndingMidGameShowsTheSecret) {
  const Played ended = play("0123\n");
  EXPECT_TRUE(ended.out.ends_with(std::string(PLAY_PROMPT) + "\nThe secret was 5678.\n")) << ended.out;
  EXPECT_EQ(ended.end, PlayEnd::MidGame);
  const Played quit = play("0123\nquit\n");
  EXPECT_TRUE(quit.out.ends_with(std::string(PLAY_PROMPT) + "The secret was 5678.\n")) << quit.out;
  EXPECT_EQ(quit.end, PlayEnd::Quit);
  const Played evil = play("0123\n", true);
  const CodeSet left = codes_fitting(evil.rows);
  EXPECT_TRUE(evil.out.ends_with("The secret was " + code_string(codes_in(left).front()) + ".\n")) << evil.out;
}

TEST(PlayDialogue, HintIsTheEnginesBestGuess) {
  Analysis analysis(Objective::Guessed);
  const std::vector<Row> rows = {{123, 0}, {4567, 3}};
  const Report position = analysis.position(rows, std::chrono::seconds(60));
  ASSERT_TRUE(position.best.has_value());
  const Played played = play("0123\n4567\nhint\n");
  EXPECT_TRUE(contains(played.out, "Hint: " + std::string(code_text(position.best->guess).data()) + " (" +
                                       "3.17 guesses on average from it on, proven best)\n"))
      << played.out;
}

TEST(PlayDialogue, GiveUpRevealsTheSecretAndReviews) {
  const Played played = play("0123\ngive up\nn\n");
  EXPECT_TRUE(contains(played.out, "The secret was 5678.\nReview ")) << played.out;
  EXPECT_TRUE(contains(played.out, "you gave up after 1 guess.\n")) << played.out;
  EXPECT_EQ(played.end, PlayEnd::AtTheEnd);
}

TEST(PlayDialogue, TheAdversaryAnswersTrulyAndRevealsTheSmallestCodeLeft) {
  const Played played = play("0123\n4567\nhint\nleft\ngive up\n", true);
  EXPECT_TRUE(played.out.starts_with(std::string(ADVERSARY_GREETING))) << played.out;
  EXPECT_TRUE(contains(played.out, "0123: 0A1B\n")) << played.out;
  const CodeSet left = codes_fitting(played.rows);
  ASSERT_TRUE(left.any());
  EXPECT_TRUE(contains(played.out, "The secret was " + std::string(code_text(codes_in(left).front()).data()) + ".\n"))
      << played.out;
  EXPECT_TRUE(contains(played.out, "guesses surely finish from here with it, the par)\n")) << played.out;
}

TEST(PlayDialogue, PlaysAgainOnYes) {
  const Played played = play("5678\nmaybe\ny\n0123\n");
  EXPECT_TRUE(contains(played.out, std::string(PLAY_AGAIN) + std::string(YES_OR_NO) + "\n" + std::string(PLAY_AGAIN) +
                                       std::string(PLAY_GREETING)))
      << played.out;
  EXPECT_EQ(played.rows, (std::vector<Row>{{123, 0}}));
}

TEST(ReadGuess, AcceptsFourDifferentDigitsWithBlanksAround) {
  EXPECT_EQ(read_guess("  0123 ").code, 123);
  EXPECT_EQ(read_guess("9876").problem, GuessProblem::None);
  EXPECT_EQ(read_guess("98761").problem, GuessProblem::NotAGuess);
  EXPECT_EQ(read_guess("9a76").problem, GuessProblem::NotDigits);
}

}  // namespace
}  // namespace abguess
