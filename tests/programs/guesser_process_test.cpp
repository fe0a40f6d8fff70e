// The built abguess-hint and abguess-play as a user or another program
// meets them: child processes on pipes, their JSON parsed.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "abguess_version.h"
#include "child_process.h"
#include "dialogue/hint_dialogue.h"
#include "core/notation.h"
#include "text/report_format.h"
#include "text/wrap.h"

namespace abguess {
namespace {

using testing::ChildProcess;
using testing::run;

// A line as a dialogue prints it: fitted to the screen.
std::string on_screen(const std::string& line) {
  // Parts are joined by line breaks with none after the last, so the text can be looked for in the
  // middle of a program's output. A line returned as a single part comes back unchanged.
  std::string text;
  for (const std::string& part : fit_to_screen(line)) text += (text.empty() ? "" : "\n") + part;
  return text;
}

TEST(HintProgram, AnswersEachRowTypedAtOnceAndEndsWithTheInput) {
  // 5040 is 10·9·8·7, every code of four different digits. The greeting, the counting text and the
  // best first guess all come before the first prompt.
  ChildProcess child(ABGUESS_HINT_BINARY);
  // Before any row, the codes and the best first guess.
  EXPECT_EQ(child.read_until("Row 1: "), std::string(HINT_GREETING) + "\n" + counting_text(Objective::Guessed) +
                                             "\n5040 codes left.\n" +
                                             on_screen("Best next guess: 0123 (5.21 guesses on average from it on, 7 "
                                                       "at worst; proven best).") +
                                             "\nRow 1: ");
  // 0123 answered 0A1B keeps 1440 codes. One of its 4 digits sits in one of its 3 other places,
  // and the three places left take 3 of the 6 unused digits in order, 6·5·4 = 120; 4·3·120 = 1440.
  child.type("0123 0A1B\n");
  const std::string first = child.read_until("Row 2: ");
  EXPECT_NE(first.find("1440 codes left.\nBest next guess: "), std::string::npos) << first;
  // 3A1B cannot happen in four places: three digits in place leave one place, which the fourth
  // digit can only fill in its own place. The row is refused and the prompt for row 2 comes again.
  child.type("0123 3A1B\n");
  const std::string refused = child.read_until("cannot happen.\nRow 2: ");
  EXPECT_TRUE(refused.ends_with("cannot happen.\nRow 2: ")) << refused;
  // Closing standard input ends the session, and for abguess-hint that is a normal end with status
  // 0.
  child.close_input();
  EXPECT_EQ(child.wait_for_exit(), 0);
  // The end of input ends the output with a line break.
  EXPECT_EQ(child.read_available(std::chrono::milliseconds(500)), "\n");
}

TEST(HintProgram, ReportsRowsGivenAsArgumentsAndExits) {
  // As arguments, a row takes a colon or a blank between guess and answer, and a lower-case answer
  // such as "0a1b" is taken too.
  const testing::Finished finished = run(ABGUESS_HINT_BINARY, {"0123:0A1B", "4567 0a1b"});
  EXPECT_EQ(finished.status, 0);
  // Row 1's 0123 is as good as the best guess, 5.21 on average. Row 2's 4567 gives 4.60 against
  // 4.51 from the best, and the report's wrapped line goes on with two blanks.
  EXPECT_TRUE(finished.out.starts_with(counting_text(Objective::Guessed) +
                                       "\nRow 1, 0123: 5.21 guesses on average from this guess on, as from the best "
                                       "guess:\n  none lost (proven).\nRow 2, 4567: 4.60 guesses on average from this "
                                       "guess on, 4.51 from the best\n  guess (such as "))
      << finished.out;
  // Every line fits a terminal of 80 columns.
  std::istringstream lines(finished.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  // 216 codes hold one digit of 0123 and one of 4567, each off its own place, with 8 and 9 in the
  // other two places. Of the 24 orders, 12 fit when both digits have the same own place and 14
  // when they do not: 4·12 + 12·14 = 216.
  EXPECT_NE(finished.out.find("\n216 codes left.\nBest next guess: "), std::string::npos) << finished.out;
  // Five more guesses surely finish, and no fewer: proven, so said plainly.
  EXPECT_TRUE(finished.out.ends_with("\nFrom here you can surely finish within 5 more guesses, with 1278.\n"))
      << finished.out;
  // Nothing goes to standard error when every row is good.
  EXPECT_EQ(finished.err, "");
}

TEST(HintProgram, JsonHoldsTheWholeReport) {
  // --list 3 comes after the rows, so options and rows may be mixed.
  const testing::Finished finished = run(ABGUESS_HINT_BINARY, {"--json", "0123:0A1B", "4567:0A1B", "--list", "3"});
  ASSERT_EQ(finished.status, 0);
  const nlohmann::json report = nlohmann::json::parse(finished.out);
  EXPECT_EQ(report["objective"], "guessed");
  EXPECT_EQ(report["codes_left"], 216);
  // --list 3 does not shorten the JSON list of codes: all 216 are there.
  ASSERT_EQ(report["codes"].size(), 216u);
  // Every code left, ascending, whatever --list says.
  std::vector<std::string> codes = report["codes"].get<std::vector<std::string>>();
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_EQ(report["best"]["proven"], true);
  // expected is total divided by the 216 codes left, rounded to four decimals; the test redoes
  // that sum to check the two agree.
  EXPECT_EQ(report["best"]["expected"].get<double>(), std::round(report["best"]["total"].get<double>() / 216 * 1e4) / 1e4);
  ASSERT_EQ(report["rows"].size(), 2u);
  // total_best is a sum over the codes before the row. Row 1's 26274 / 5040 = 5.213 is the 5.21 of
  // the text report, and row 2's 6495 / 1440 = 4.510 is its 4.51.
  EXPECT_EQ(report["rows"][0]["total_best"], 26274);
  EXPECT_EQ(report["rows"][1]["codes_before"], 1440);
  EXPECT_EQ(report["rows"][1]["codes_after"], 216);
  EXPECT_EQ(report["rows"][1]["total_best"], 6495);
  // conflict stays null while some code fits every row.
  EXPECT_TRUE(report["conflict"].is_null());
  EXPECT_EQ(report["solved"], false);
}

TEST(HintProgram, JsonOfASolvedGameHasNoBestGuess) {
  // The code found stays found when rows follow it.
  for (const std::vector<std::string>& rows :
       {std::vector<std::string>{"--json", "0123:4A0B"}, std::vector<std::string>{"--json", "0123:4A0B", "4567:0A0B"}}) {
    // Both row lists give the same report: the row after 0123:4A0B agrees with it, so the found
    // code stays the only one.
    const testing::Finished finished = run(ABGUESS_HINT_BINARY, rows);
    ASSERT_EQ(finished.status, 0);
    const nlohmann::json report = nlohmann::json::parse(finished.out);
    EXPECT_TRUE(report["best"].is_null());
    EXPECT_EQ(report["solved"], true);
    EXPECT_EQ(report["codes"], nlohmann::json::array({"0123"}));
    EXPECT_EQ(report["counts"], "every guess until the code is answered 4A0B");
  }
  const testing::Finished text = run(ABGUESS_HINT_BINARY, {"0123:4A0B", "4567:0A0B"});
  // In text the code is named twice: once as the one code left, once as found.
  EXPECT_TRUE(text.out.ends_with("1 code left: 0123.\nFound 0123.\n")) << text.out;
}

// A row given as an argument is told the form arguments take.
TEST(HintProgram, ARowArgumentInTheWrongFormIsToldTheOneShotForm) {
  // "0123" and "0A1B" are taken as two separate rows. The first has no colon, so it is refused
  // with the form that rows given as arguments take.
  const testing::Finished finished = run(ABGUESS_HINT_BINARY, {"0123", "0A1B"});
  EXPECT_EQ(finished.status, 2);
  EXPECT_EQ(finished.err, "abguess-hint: row 1, '0123': a row is a guess and its answer joined by a colon, such as "
                          "0123:1A2B; try --help\n");
}

TEST(HintProgram, RowsThatContradictExitWithStatusOneNamingThem) {
  // Row 4 fits neither row 1 nor row 3 together with it; row 2 is innocent.
  const std::vector<std::string> rows = {"6859:2A0B", "8231:0A1B", "3082:1A1B", "4930:2A0B"};
  // Contradicting rows are not a usage error: status 1, with the clash and what dropping each
  // named row leaves told on standard output.
  const testing::Finished text = run(ABGUESS_HINT_BINARY, rows);
  EXPECT_EQ(text.status, 1);
  // Row 2 is not named. The long line wraps at 80 columns with a two-blank indent.
  EXPECT_EQ(text.out, counting_text(Objective::Guessed) +
                          "\nNo code fits rows 1, 3 and 4 together; please check them.\nDropping row 1 leaves 6 "
                          "codes; dropping row 3 leaves 1 code; dropping row 4\n  leaves 3 codes.\n");
  std::vector<std::string> with_json = rows;
  with_json.insert(with_json.begin(), "--json");
  const testing::Finished json = run(ABGUESS_HINT_BINARY, with_json);
  EXPECT_EQ(json.status, 1);
  // The JSON numbers the rows in conflict from 1, as the text does.
  EXPECT_EQ(nlohmann::json::parse(json.out)["conflict"], nlohmann::json::array({1, 3, 4}));
}

// Every row counts: dropping row 1 leaves no code, since rows 2 and 3
// leave only 2 and 3; dropping row 2 leaves row 3's 24 codes.
TEST(HintProgram, EveryRowCountsInWhatDroppingOneLeaves) {
  // Only rows 1 and 2 are named, though row 3 also keeps no code together with row 2.
  const testing::Finished text = run(ABGUESS_HINT_BINARY, {"0123:0A0B", "4567:0A0B", "0189:0A0B"});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, counting_text(Objective::Guessed) +
                          "\nNo code fits rows 1 and 2 together; please check them.\nDropping row 1 leaves no code; "
                          "dropping row 2 leaves 24 codes.\n");
  const testing::Finished json = run(ABGUESS_HINT_BINARY, {"--json", "0123:0A0B", "4567:0A0B", "0189:0A0B"});
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["codes_left"], 0);
  // codes_without has one entry for each row named in the conflict, in order: 0 for row 1 and 24
  // for row 2.
  EXPECT_EQ(report["codes_without"], nlohmann::json::array({0, 24}));
  // fewest_dropped holds the rows of the smallest set to drop, here row 2 alone, and
  // codes_after_dropping holds what dropping them leaves.
  EXPECT_EQ(report["fewest_dropped"], nlohmann::json::array({2}));
  EXPECT_EQ(report["codes_after_dropping"], 24);
}

// Out of time under the largest rules the search takes, the answer is a
// proven range with a strategy reaching its top, never a figure called
// proven; the best guess and each row's grade alike.
TEST(HintProgram, OutOfTimeGivesAProvenRangeUnderTheLargestRules) {
  // 4 positions of 9 symbols with repeats give 9^4 = 6561 codes. The 0.01 s limit runs out before
  // a proof, so both the best guess and the row come as ranges.
  const testing::Finished finished =
      run(ABGUESS_HINT_BINARY, {"--positions", "4", "--symbols", "9", "--repeats", "--json", "--time", "0.01", "0123:0A1B"});
  ASSERT_EQ(finished.status, 0) << finished.err;
  const nlohmann::json report = nlohmann::json::parse(finished.out);
  EXPECT_EQ(report["best"]["proven"], false);
  // lower is the proven lower bound and total the total of the strategy found, so lower ≤ total;
  // lower > 0 shows that a bound was computed.
  EXPECT_LE(report["best"]["lower"].get<int>(), report["best"]["total"].get<int>());
  EXPECT_GT(report["best"]["lower"].get<int>(), 0);
  const nlohmann::json& row = report["rows"][0];
  EXPECT_EQ(row["proven"], false);
  EXPECT_LE(row["lower_best"].get<int>(), row["total_best"].get<int>());
}

// Under a limit every row counts against it, a guess made twice too; the
// row after which no strategy keeps it is named, and the guesses that
// surely finish from there are still offered.
TEST(HintProgram, UnderALimitNamesTheRowThatLostTheGuarantee) {
  // One of the 7 allowed guesses is played, and the best next guess is still offered with its
  // figures.
  const testing::Finished kept = run(ABGUESS_HINT_BINARY, {"--max-guesses", "7", "0123:0A1B"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(kept.out.find(on_screen("Every code left can surely be found within the limit of 7 guesses (1 played).") +
                          "\n" + on_screen("Best next guess: 1456 (4.51 guesses on average from it on, 6 at worst; "
                                           "proven best).")),
            std::string::npos)
      << kept.out;

  // The same guess four times counts four times: each row uses up one of the 7 guesses while the
  // codes left stay the same.
  const testing::Finished lost =
      run(ABGUESS_HINT_BINARY, {"--max-guesses", "7", "0123:0A0B", "0123:0A0B", "0123:0A0B", "0123:0A0B"});
  EXPECT_EQ(lost.status, 0) << lost.err;
  // At row 3, 0123 is graded against the limit: it no longer surely finishes within 7, while 4567
  // does.
  EXPECT_NE(lost.out.find(on_screen("Row 3, 0123: this guess cannot surely find every code within 7 guesses; the "
                                    "best guess (such as 4567) does, with 4.02 guesses on average from it on "
                                    "(proven).")),
            std::string::npos)
      << lost.out;
  // 4 played plus 5 more makes 9, over the limit of 7, so the sure finish is offered in place of a
  // best next guess.
  EXPECT_NE(lost.out.find(on_screen("Row 3 lost the guarantee: no strategy finds every code left within the limit of "
                                    "7 guesses (4 played).") +
                          "\n" + on_screen("From here you can surely finish within 5 more guesses, with 4567.")),
            std::string::npos)
      << lost.out;
  // Once the guarantee is lost, no "Best next guess" line is printed.
  EXPECT_EQ(lost.out.find("Best next guess"), std::string::npos) << lost.out;

  // With a limit of 6, the same repeated row loses the guarantee one row earlier than with 7, at
  // row 2.
  const testing::Finished json =
      run(ABGUESS_HINT_BINARY, {"--json", "--max-guesses", "6", "0123:0A0B", "0123:0A0B", "0123:0A0B"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json report = nlohmann::json::parse(json.out);
  // lost_at_row counts rows from 1, so row 2 is rows[1] in the array. There the guess played
  // misses the limit but the best guess does not.
  EXPECT_EQ(report["limit"]["max_guesses"], 6);
  EXPECT_EQ(report["limit"]["guesses_made"], 3);
  EXPECT_EQ(report["limit"]["sure"], false);
  EXPECT_EQ(report["limit"]["lost_at_row"], 2);
  EXPECT_EQ(report["rows"][1]["yours_within_limit"], false);
  EXPECT_EQ(report["rows"][1]["best_within_limit"], true);
  EXPECT_EQ(report["best"], nullptr);
  EXPECT_EQ(report["surely_within"]["more"], 5);

  // 0 and 21 lie outside 1 to 20, 7.5 is not whole and "seven" is no number; each gets the same
  // message quoting it.
  for (const std::string slip : {"0", "21", "7.5", "seven"}) {
    const testing::Finished refused = run(ABGUESS_HINT_BINARY, {"--max-guesses", slip, "0123:0A1B"});
    EXPECT_EQ(refused.status, 2) << slip;
    EXPECT_EQ(refused.err, "abguess-hint: --max-guesses takes a whole number from 1 to 20, not '" + slip +
                               "'; try --help\n");
  }
}

TEST(HintProgram, UsageErrorsExitWithStatusTwo) {
  // Bad rows (an impossible answer, a guess with a repeated digit, junk), bad option values and an
  // unknown option are each refused with empty standard output. --time also refuses "nan",
  // hexadecimal and exponent forms, which std::stod would read. Each failure is labelled by the
  // case's first argument.
  const std::vector<std::vector<std::string>> cases = {
      {"0123:3A1B"}, {"0113:1A0B"}, {"junk"},           {"--objective", "best"}, {"--list", "-1"},
      {"--time", "0"}, {"--time", "nan"}, {"--time", "0x10"}, {"--time", "1e3"}, {"--time", "3601"}, {"--bogus"}};
  for (const auto& arguments : cases) {
    const testing::Finished finished = run(ABGUESS_HINT_BINARY, arguments);
    EXPECT_EQ(finished.status, 2) << arguments.front();
    EXPECT_EQ(finished.out, "") << arguments.front();
    EXPECT_TRUE(finished.err.starts_with("abguess-hint: ")) << finished.err;
    EXPECT_TRUE(finished.err.ends_with("; try --help\n")) << finished.err;
  }
}

TEST(HintProgram, TellsItsVersion) {
  const testing::Finished finished = run(ABGUESS_HINT_BINARY, {"--version"});
  EXPECT_EQ(finished.status, 0);
  // Here the whole line is fixed: program name, a blank, the version.
  EXPECT_EQ(finished.out, std::string("abguess-hint ") + ABGUESS_VERSION + "\n");
}

}  // namespace
}  // namespace abguess

namespace abguess {
namespace {

TEST(PlayProgram, PlaysAGameToTheEndAgainstAGivenSecret) {
  // Standard input is a pipe with every line given at once. "hint" spends no guess, so 5678 is
  // found in 3.
  const testing::Finished finished = run(ABGUESS_PLAY_BINARY, {"--secret", "5678"}, "0123\n4567\nhint\n5678\nn\n");
  EXPECT_EQ(finished.status, 0);
  // Against 5678, 4567 shares 5, 6 and 7, none in place: 0A3B. A pipe does not echo input, so each
  // answer follows its prompt on the same line.
  EXPECT_NE(finished.out.find("Your guess : 0123: 0A0B\nYour guess : 4567: 0A3B\n"), std::string::npos) << finished.out;
  EXPECT_NE(finished.out.find("Found 5678 in 3 guesses.\nReview "), std::string::npos) << finished.out;
  // "n" declines another game, so the output ends at the question with no line break.
  EXPECT_TRUE(finished.out.ends_with("Play again? (y/n) ")) << finished.out;
  EXPECT_EQ(finished.err, "");
}

// A game of a limited number of guesses: it ends when they run out, no
// guess is taken back, the hints keep the limit, and the review names the
// guess that lost the guarantee of keeping it.
TEST(PlayProgram, UnderALimitTheGameEndsWhenTheGuessesRunOut) {
  // Four guesses are played: 0123, 4567, 0123, 0123. "undo" is refused and spends none, and the
  // last 0123 ends the game on 0A0B.
  const testing::Finished lost =
      run(ABGUESS_PLAY_BINARY, {"--secret", "9876", "--max-guesses", "4"}, "0123\nundo\n4567\n0123\n0123\nn\n");
  EXPECT_EQ(lost.status, 0) << lost.err;
  EXPECT_NE(lost.out.find("You have 4 guesses.\n"), std::string::npos) << lost.out;
  EXPECT_NE(lost.out.find("Under the limit of 4 guesses every guess counts: none can be taken back.\n"),
            std::string::npos)
      << lost.out;
  EXPECT_NE(lost.out.find("0123: 0A0B\nThat was the last of your 4 guesses.\nThe secret was 9876.\nReview"),
            std::string::npos)
      << lost.out;
  EXPECT_NE(lost.out.find("your 4 guesses ran out.\n"), std::string::npos) << lost.out;
  // Four guesses never surely do: no guess lost what was never there.
  EXPECT_NE(lost.out.find("\nNo strategy finds every code within 4 guesses (proven).\nPlay again?"), std::string::npos)
      << lost.out;

  // The guesses are 0123 three times, then 5678; the hints between them spend none.
  const testing::Finished kept = run(ABGUESS_PLAY_BINARY, {"--secret", "5678", "--max-guesses", "7"},
                                     "0123\nhint\n0123\n0123\nhint\n5678\nn\n");
  EXPECT_EQ(kept.status, 0) << kept.err;
  // After one guess the hint still has averages and the limit is kept.
  EXPECT_NE(kept.out.find("Hint: 4567 (4.02 guesses on average from it on, proven best)\nFrom here you can surely "
                          "finish within 5 more guesses, with 4567.\nEvery code left can surely be found within the "
                          "limit of 7 guesses (1 played).\n"),
            std::string::npos)
      << kept.out;
  // After three guesses the hint offers only the sure finish: 3 played plus 5 more makes 8, over
  // the limit of 7.
  EXPECT_NE(kept.out.find("Hint: 4567 (surely finishes within 5 more guesses).\n" +
                          on_screen("Row 3 lost the guarantee: no strategy finds every code left within the limit of "
                                    "7 guesses (3 played).")),
            std::string::npos)
      << kept.out;
  // 0123, 0123, 0123, 5678: four guesses, the hints not counted.
  EXPECT_NE(kept.out.find("Found 5678 in 4 guesses."), std::string::npos) << kept.out;
  // The review counts guesses as the hint's report counts rows: guess 3 is row 3.
  EXPECT_NE(kept.out.find("\nGuess 3 lost the guarantee of finding the code within 7 guesses.\nPlay again?"),
            std::string::npos)
      << kept.out;
}

TEST(PlayProgram, TheAdversaryGameEndsWithGivingUp) {
  // --no-review: after giving up come the secret and then the question to play again.
  const testing::Finished finished = run(ABGUESS_PLAY_BINARY, {"--evil", "--no-review"}, "0123\ngive up\n");
  EXPECT_EQ(finished.status, 0);
  EXPECT_NE(finished.out.find("0123: 0A1B\n"), std::string::npos) << finished.out;
  // The smallest of the 1440 codes 0A1B leaves.
  EXPECT_NE(finished.out.find("The secret was 1456.\nPlay again? (y/n) "), std::string::npos) << finished.out;
}

// Input that ends mid-game exits 1 and still shows the secret, on a line
// of its own; quit is what the player asked for, and exits 0.
TEST(PlayProgram, HowAGameEndsSetsTheExitStatus) {
  // Input ends while a guess is asked for: the open prompt gets a line break before the secret,
  // and the status is 1.
  const testing::Finished ended = run(ABGUESS_PLAY_BINARY, {"--secret", "5678"}, "0123\n");
  EXPECT_EQ(ended.status, 1);
  EXPECT_TRUE(ended.out.ends_with("Your guess : \nThe secret was 5678.\n")) << ended.out;
  // quit is typed at the prompt, so the secret follows on the prompt's line, with status 0.
  const testing::Finished quit = run(ABGUESS_PLAY_BINARY, {"--secret", "5678"}, "0123\nquit\n");
  EXPECT_EQ(quit.status, 0);
  EXPECT_TRUE(quit.out.ends_with("Your guess : The secret was 5678.\n")) << quit.out;
  // 5678 is found on the first guess; input ends at the question to play again, which exits 0
  // after a line break.
  const testing::Finished after_game = run(ABGUESS_PLAY_BINARY, {"--secret", "5678"}, "5678\n");
  EXPECT_EQ(after_game.status, 0);
  EXPECT_TRUE(after_game.out.ends_with("Play again? (y/n) \n")) << after_game.out;
}

// Every line the game prints, the greeting and the review included, fits
// a terminal of 80 columns.
TEST(PlayProgram, EveryLineFitsEightyColumns) {
  // The input covers undo and a hint too, so their lines and the review's "In all:" are held to 80
  // columns.
  const testing::Finished played = run(ABGUESS_PLAY_BINARY, {"--secret", "5678"}, "0123\n1289\nundo\nhint\n4567\n5678\nn\n");
  EXPECT_NE(played.out.find("In all: "), std::string::npos) << played.out;
  std::istringstream lines(played.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(PlayProgram, TheSameSeedDrawsTheSameSecret) {
  // Two runs with seed 7 must print the same output, the secret included; the secret itself is not
  // compared with any fixed code.
  const testing::Finished first = run(ABGUESS_PLAY_BINARY, {"--seed", "7", "--no-review"}, "give up\n");
  const testing::Finished again = run(ABGUESS_PLAY_BINARY, {"--seed", "7", "--no-review"}, "give up\n");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, again.out);
  EXPECT_NE(first.out.find("The secret was "), std::string::npos) << first.out;
}

// Rules too large for the exact search are played all the same: the secret
// held, or the adversary; a hint says why there is none, and there is no
// review.
TEST(PlayProgram, PlaysRulesTooLargeToSearchWithoutHints) {
  // The notice wraps at 80 columns with two blanks of indent.
  const std::string no_search =
      "No hints and no review here: the exact analysis takes games of at most 5\n"
      "  positions and 32768 codes, the largest its sets and counters are made for;\n"
      "  these rules have 6 positions and 151200 codes.\n";
  // 456789 against 012345 shares 4 and 5, each out of place: 0A2B. The hint prints the notice
  // after its prompt in place of a hint, and the game ends with no review.
  const testing::Finished held = run(ABGUESS_PLAY_BINARY, {"--positions", "6", "--secret", "012345"},
                                     "456789\nhint\n012345\nn\n");
  EXPECT_EQ(held.status, 0) << held.err;
  EXPECT_NE(held.out.find("Your guess : 456789: 0A2B\nYour guess : " + no_search + "Your guess : 012345: 6A0B\n"
                          "Found 012345 in 2 guesses.\nPlay again? (y/n) "),
            std::string::npos)
      << held.out;

  // With --repeats the rules have 10^6 codes, and the adversary answers under them.
  const testing::Finished evil = run(ABGUESS_PLAY_BINARY, {"--positions", "6", "--repeats", "--evil"},
                                     "012345\n000000\ngive up\nn\n");
  EXPECT_EQ(evil.status, 0) << evil.err;
  // "The secret was " has 15 characters, so the 6-symbol secret starts 15 past where it is found.
  const std::size_t shown = evil.out.find("The secret was ");
  ASSERT_NE(shown, std::string::npos) << evil.out;
  // The rules the flags give: 6 positions, ten symbols as no --symbols is given, repeats allowed.
  const abguess::Notation notation(abguess::Rules{6, 10, true});
  const auto secret = notation.parse(evil.out.substr(shown + 15, 6));
  ASSERT_TRUE(secret) << evil.out;
  for (const char* guess : {"012345", "000000"}) {
    // Each answer the adversary printed must be the true score of its guess against the secret it
    // showed at the end.
    const abguess::Score truth = abguess::score(notation.rules(), *notation.parse(guess), *secret);
    EXPECT_NE(evil.out.find(std::string(guess) + ": " + abguess::answer_text(truth)), std::string::npos) << evil.out;
  }
  std::istringstream lines(evil.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(PlayProgram, HelpStatesTheParAndUsageErrorsExitWithStatusTwo) {
  const testing::Finished help = run(ABGUESS_PLAY_BINARY, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("par of the whole game"), std::string::npos) << help.out;
  // --first is no option of abguess-play, so it is a usage error too, as is --evil with --secret
  // or with --objective named.
  for (const auto& arguments : {std::vector<std::string>{"--secret", "1123"}, std::vector<std::string>{"--seed", "x"},
                                std::vector<std::string>{"--objective", "best"}, std::vector<std::string>{"extra"},
                                std::vector<std::string>{"--evil", "--secret", "0123"},
                                std::vector<std::string>{"--evil", "--objective", "named"},
                                std::vector<std::string>{"--first", "0123"}}) {
    const testing::Finished finished = run(ABGUESS_PLAY_BINARY, arguments);
    EXPECT_EQ(finished.status, 2) << arguments.front();
    // Only the program's name is checked at the start; the full message for --first is checked
    // just below.
    EXPECT_TRUE(finished.err.starts_with("abguess-play: ")) << finished.err;
  }
  // An unknown option that looks as if it takes a value is named as such.
  EXPECT_EQ(run(ABGUESS_PLAY_BINARY, {"--first", "0123"}).err, "abguess-play: there is no option --first; try --help\n");
}

}  // namespace
}  // namespace abguess
