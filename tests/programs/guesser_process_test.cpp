// The built abguess-hint and abguess-play as a user or another program
// meets them: child processes on pipes, their JSON parsed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "abguess_version.h"
#include "child_process.h"
#include "hint_dialogue.h"

namespace abguess {
namespace {

using testing::ChildProcess;
using testing::run;

TEST(HintProgram, AnswersEachRowTypedAtOnceAndEndsWithTheInput) {
  ChildProcess child(ABGUESS_HINT_BINARY);
  EXPECT_EQ(child.read_until("Row 1: "), std::string(HINT_GREETING) + "\nRow 1: ");
  child.type("0123 0A1B\n");
  const std::string first = child.read_until("Row 2: ");
  EXPECT_NE(first.find("1440 codes left.\nBest next guess: "), std::string::npos) << first;
  child.type("0123 3A1B\n");
  const std::string refused = child.read_until("Row 2: That answer is impossible: A and B are each 0 to 4, together at "
                                               "most 4, and 3A 1B cannot happen.\nRow 2: ");
  EXPECT_TRUE(refused.ends_with("cannot happen.\nRow 2: ")) << refused;
  child.close_input();
  EXPECT_EQ(child.wait_for_exit(), 0);
}

TEST(HintProgram, ReportsRowsGivenAsArgumentsAndExits) {
  const testing::Finished finished = run(ABGUESS_HINT_BINARY, {"0123:0A1B", "4567 0a1b"});
  EXPECT_EQ(finished.status, 0);
  EXPECT_TRUE(finished.out.starts_with("Row 1, 0123: 5.21 guesses left on average, as with the best guess: none lost "
                                       "(proven).\nRow 2, 4567: 4.60 guesses left on average with it, 4.51 with the "
                                       "best guess (such as "))
      << finished.out;
  EXPECT_NE(finished.out.find("\n216 codes left.\nBest next guess: "), std::string::npos) << finished.out;
  EXPECT_EQ(finished.err, "");
}

TEST(HintProgram, JsonHoldsTheWholeReport) {
  const testing::Finished finished = run(ABGUESS_HINT_BINARY, {"--json", "0123:0A1B", "4567:0A1B", "--list", "3"});
  ASSERT_EQ(finished.status, 0);
  const nlohmann::json report = nlohmann::json::parse(finished.out);
  EXPECT_EQ(report["objective"], "guessed");
  EXPECT_EQ(report["codes_left"], 216);
  ASSERT_EQ(report["codes"].size(), 216u);
  // Every code left, ascending, whatever --list says.
  std::vector<std::string> codes = report["codes"].get<std::vector<std::string>>();
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_EQ(report["best"]["proven"], true);
  EXPECT_EQ(report["best"]["expected"].get<double>(), std::round(report["best"]["total"].get<double>() / 216 * 1e4) / 1e4);
  ASSERT_EQ(report["rows"].size(), 2u);
  EXPECT_EQ(report["rows"][0]["total_best"], 26274);
  EXPECT_EQ(report["rows"][1]["codes_before"], 1440);
  EXPECT_EQ(report["rows"][1]["codes_after"], 216);
  EXPECT_EQ(report["rows"][1]["total_best"], 6495);
  EXPECT_TRUE(report["conflict"].is_null());
  EXPECT_EQ(report["solved"], false);
}

TEST(HintProgram, JsonOfASolvedGameHasNoBestGuess) {
  const testing::Finished finished = run(ABGUESS_HINT_BINARY, {"--json", "0123:4A0B"});
  ASSERT_EQ(finished.status, 0);
  const nlohmann::json report = nlohmann::json::parse(finished.out);
  EXPECT_TRUE(report["best"].is_null());
  EXPECT_EQ(report["solved"], true);
  EXPECT_EQ(report["codes"], nlohmann::json::array({"0123"}));
}

TEST(HintProgram, RowsThatContradictExitWithStatusOneNamingThem) {
  // Row 4 fits neither row 1 nor row 3 together with it; row 2 is innocent.
  const std::vector<std::string> rows = {"6859:2A0B", "8231:0A1B", "3082:1A1B", "4930:2A0B"};
  const testing::Finished text = run(ABGUESS_HINT_BINARY, rows);
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, "No code fits rows 1, 3 and 4 together; please check them.\n");
  std::vector<std::string> with_json = rows;
  with_json.insert(with_json.begin(), "--json");
  const testing::Finished json = run(ABGUESS_HINT_BINARY, with_json);
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(nlohmann::json::parse(json.out)["conflict"], nlohmann::json::array({1, 3, 4}));
}

TEST(HintProgram, UsageErrorsExitWithStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"0123:3A1B"}, {"0113:1A0B"}, {"junk"}, {"--objective", "best"}, {"--list", "-1"}, {"--time", "0"}, {"--bogus"}};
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
  EXPECT_EQ(finished.out, std::string("abguess-hint ") + ABGUESS_VERSION + "\n");
}

}  // namespace
}  // namespace abguess

namespace abguess {
namespace {

TEST(PlayProgram, PlaysAGameToTheEndAgainstAGivenSecret) {
  const testing::Finished finished = run(ABGUESS_PLAY_BINARY, {"--secret", "5678"}, "0123\n4567\nhint\n5678\nn\n");
  EXPECT_EQ(finished.status, 0);
  EXPECT_NE(finished.out.find("Your guess : 0123: 0A0B\nYour guess : 4567: 0A3B\n"), std::string::npos) << finished.out;
  EXPECT_NE(finished.out.find("Found 5678 in 3 guesses.\nReview "), std::string::npos) << finished.out;
  EXPECT_TRUE(finished.out.ends_with("Play again? (y/n) ")) << finished.out;
  EXPECT_EQ(finished.err, "");
}

TEST(PlayProgram, TheAdversaryGameEndsWithGivingUp) {
  const testing::Finished finished = run(ABGUESS_PLAY_BINARY, {"--evil", "--no-review"}, "0123\ngive up\n");
  EXPECT_EQ(finished.status, 0);
  EXPECT_NE(finished.out.find("0123: 0A1B\n"), std::string::npos) << finished.out;
  // The smallest of the 1440 codes 0A1B leaves.
  EXPECT_NE(finished.out.find("The secret was 1456.\nPlay again? (y/n) "), std::string::npos) << finished.out;
}

TEST(PlayProgram, InputEndingBeforeAGameIsFinishedExitsWithStatusOne) {
  const testing::Finished finished = run(ABGUESS_PLAY_BINARY, {"--seed", "7"}, "0123\n");
  EXPECT_EQ(finished.status, 1);
}

TEST(PlayProgram, TheSameSeedDrawsTheSameSecret) {
  const testing::Finished first = run(ABGUESS_PLAY_BINARY, {"--seed", "7", "--no-review"}, "give up\n");
  const testing::Finished again = run(ABGUESS_PLAY_BINARY, {"--seed", "7", "--no-review"}, "give up\n");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, again.out);
  EXPECT_NE(first.out.find("The secret was "), std::string::npos) << first.out;
}

TEST(PlayProgram, HelpStatesTheParAndUsageErrorsExitWithStatusTwo) {
  const testing::Finished help = run(ABGUESS_PLAY_BINARY, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("par of the whole game"), std::string::npos) << help.out;
  for (const auto& arguments : {std::vector<std::string>{"--secret", "1123"}, std::vector<std::string>{"--seed", "x"},
                                std::vector<std::string>{"--objective", "best"}, std::vector<std::string>{"extra"}}) {
    const testing::Finished finished = run(ABGUESS_PLAY_BINARY, arguments);
    EXPECT_EQ(finished.status, 2) << arguments.front();
    EXPECT_TRUE(finished.err.starts_with("abguess-play: ")) << finished.err;
  }
}

}  // namespace
}  // namespace abguess
