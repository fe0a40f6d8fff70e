// The page's engine, called natively: the same answers as the console
// programs give for the same games and rows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "text/dialogue_text.h"
#include "core/notation.h"
#include "text/play_text.h"
#include "core/rules.h"
#include "web_engine.h"

namespace abguess {
namespace {

using json = nlohmann::json;

// Goes through JSON text both ways, as the page does: the request is serialised and the reply
// parsed, so a reply that is not JSON throws and fails the test.
json ask(const json& request) { return json::parse(web::answer_request(request.dump())); }

// Four positions of ten symbols without repeats, with no alphabet field.
json classic_rules() { return {{"positions", 4}, {"symbols", 10}, {"repeats", false}}; }
// Six symbols with repeats, written with the digits 1 to 6 through the alphabet.
json mastermind_rules() { return {{"positions", 4}, {"symbols", 6}, {"repeats", true}, {"alphabet", "123456"}}; }
json three_of_ten() { return {{"positions", 3}, {"symbols", 10}, {"repeats", false}}; }

Notation notation_of(const json& rules) {
  // Reads positions, symbols and repeats straight from the rules object, so each rules helper here
  // must carry all three.
  return Notation(Rules{rules["positions"], rules["symbols"], rules["repeats"]}, rules.value("alphabet", ""));
}

// The answer to `guess` for `secret`, as typed ("1A2B").
std::string honest_answer(const json& rules, const std::string& secret, const std::string& guess) {
  const Notation notation = notation_of(rules);
  // Both codes must parse under the rules; the guess is scored against the secret and written in
  // the typed form.
  return answer_text(score(notation.rules(), *notation.parse(guess), *notation.parse(secret)));
}

// --- the solver -----------------------------------------------------------

struct SolverCase {
  std::string name;
  json rules;
  std::string strategy;
  std::string secret;
  // Passed to abguess so that the console plays the same rules as rules.
  std::vector<std::string> arguments;  // the same rules for abguess
};

void PrintTo(const SolverCase& c, std::ostream* os) { *os << c.name; }

class WebSolver : public ::testing::TestWithParam<SolverCase> {};

// The page's solver answered honestly finds the secret, with the guesses
// abguess shows for the same seed and the same answers.
TEST_P(WebSolver, FindsTheSecretWithTheConsolesGuesses) {
  const SolverCase& c = GetParam();
  // Each request carries the whole history in answers; the seed 7 is repeated to the console as
  // --seed 7.
  json request{{"op", "solver"}, {"rules", c.rules}, {"strategy", c.strategy}, {"seed", 7}, {"answers", json::array()}};
  json reply = ask(request);
  std::string typed;
  std::vector<std::string> shown;
  // Each reply names the next guess until it says done; the reply's answers are copied back so
  // that the next request carries the answer just given.
  while (!reply.value("done", false)) {
    ASSERT_FALSE(reply.contains("error")) << reply.dump();
    // At most 12 guesses, so a solver that never finishes fails instead of looping.
    ASSERT_LT(shown.size(), 12u);
    shown.push_back(reply["guess"]);
    const std::string answer = honest_answer(c.rules, c.secret, reply["guess"]);
    // The honest answers, one per line, become the console's standard input.
    typed += answer + "\n";
    request["input"] = answer;
    reply = ask(request);
    EXPECT_FALSE(reply.contains("refused")) << reply.dump();
    request["answers"] = reply["answers"];
  }
  EXPECT_EQ(reply["found"], c.secret);

  std::vector<std::string> arguments = c.arguments;
  arguments.insert(arguments.end(), {"--seed", "7", "--strategy", c.strategy, "--exit"});
  const auto console = testing::run(ABGUESS_BINARY, arguments, typed);
  ASSERT_EQ(console.status, 0) << console.err;
  std::string expected;
  // The console must print exactly each guess after GUESS_PREFIX with a full stop, then PROMPT,
  // and finally the page's result line.
  for (const std::string& guess : shown) expected += std::string(GUESS_PREFIX) + guess + ".\n" + std::string(PROMPT);
  expected += reply["result"].get<std::string>() + "\n";
  EXPECT_EQ(console.out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    RuleSets, WebSolver,
    ::testing::Values(SolverCase{"classic", classic_rules(), "classic", "7294", {}},
                      SolverCase{"optimal", classic_rules(), "optimal", "0918", {}},
                      SolverCase{"mastermind", mastermind_rules(), "classic", "6611", {"--mastermind"}},
                      SolverCase{"mastermindOptimal", mastermind_rules(), "optimal", "3252", {"--mastermind"}},
                      SolverCase{"threeOfTen", three_of_ten(), "classic", "805", {"--positions", "3"}}),
    [](const auto& info) { return info.param.name; });

struct RefusedAnswer {
  std::string name;
  std::vector<std::string> answers;
  std::string input;
  std::string reason;
};

void PrintTo(const RefusedAnswer& c, std::ostream* os) { *os << c.name; }

class WebSolverRefusal : public ::testing::TestWithParam<RefusedAnswer> {};

// A refused answer leaves the game exactly as it was, with the console's
// reason.
TEST_P(WebSolverRefusal, ChangesNothingAndSaysWhy) {
  const RefusedAnswer& c = GetParam();
  // first fixes the opening guess at 0123, so the position depends only on the answers given.
  json request{{"op", "solver"}, {"rules", classic_rules()}, {"first", "0123"}, {"answers", c.answers}};
  // The reply for the standing answers with no input; a refusal must leave the reply equal to it
  // but for the refused field.
  const json before = ask(request);
  request["input"] = c.input;
  json after = ask(request);
  ASSERT_TRUE(after.contains("refused")) << after.dump();
  EXPECT_EQ(after["refused"], c.reason);
  after.erase("refused");
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WebSolverRefusal,
    ::testing::Values(RefusedAnswer{"notNumbers", {}, "two", std::string(NOT_AN_ANSWER)},
                      // The page names the answer, which may have come from its buttons.
                      RefusedAnswer{"threeAOneB", {}, "3 1",
                                    "The answer 3A1B is impossible: A and B are each 0 to 4, together at most 4, and "
                                    "3A 1B cannot happen."},
                      RefusedAnswer{"tooMany", {}, "5A0B",
                                    "The answer 5A0B is impossible: A and B are each 0 to 4, together at most 4, and "
                                    "3A 1B cannot happen."},
                      // After 0A4B every code is a rearrangement of 0123: none answers 0A0B.
                      RefusedAnswer{"contradicting", {"0A4B"}, "0 0", std::string(CONTRADICTING_ANSWER)},
                      RefusedAnswer{"undoAtStart", {}, "undo", std::string(NOTHING_TO_UNDO)}),
    [](const auto& info) { return info.param.name; });

TEST(WebSolverUndo, TakesBackTheLastAnswer) {
  // One standing answer; adding a second and then undoing it must give the same reply as the
  // single answer alone.
  json request{{"op", "solver"}, {"rules", classic_rules()}, {"first", "0123"}, {"answers", {"0A1B"}}};
  const json one = ask(request);
  request["answers"].push_back("1A1B");
  request["input"] = "undo";
  const json undone = ask(request);
  EXPECT_EQ(undone, one);
}

// --- the game -------------------------------------------------------------

json play_request(const json& rules, bool evil, std::uint32_t seed) {
  // moves starts empty; type_into carries the moves of each reply into the next request.
  return {{"op", "play"}, {"rules", rules}, {"evil", evil}, {"seed", seed}, {"moves", json::array()}};
}

// Types `input` into the game and keeps the moves it returns.
json type_into(json& request, const std::string& input) {
  // Changes the caller's request: the input stays in it until the next call, and moves becomes the
  // reply's, so the next call continues this game.
  request["input"] = input;
  const json reply = ask(request);
  EXPECT_FALSE(reply.contains("error")) << reply.dump();
  request["moves"] = reply["moves"];
  return reply;
}

struct PlayCase {
  std::string name;
  json rules;
  bool evil;
  std::vector<std::string> guesses;
};

void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

class WebPlay : public ::testing::TestWithParam<PlayCase> {};

// Every answer the game gave, those taken back too, is true of the secret
// it shows when the player gives up.
TEST_P(WebPlay, AnswersTrueOfTheSecretItShows) {
  const PlayCase& c = GetParam();
  // Each of three seeds plays its own game from an empty history.
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    json request = play_request(c.rules, c.evil, seed);
    for (std::size_t k = 0; k < c.guesses.size(); ++k) {
      type_into(request, c.guesses[k]);
      // The undo after the second guess makes rows[1] the row taken back, checked below.
      if (k == 1) type_into(request, "undo");
    }
    const json over = type_into(request, "give up");
    ASSERT_TRUE(over["over"]);
    const std::string secret = over["secret"];
    EXPECT_EQ(over["said"], json::array({"The secret was " + secret + "."}));
    // Rows taken back stay in the list, so there is one row per guess typed.
    ASSERT_EQ(over["rows"].size(), c.guesses.size());
    for (const json& row : over["rows"]) {
      // The adversary is bound only by the answers that stand.
      if (c.evil && row["taken_back"]) continue;
      EXPECT_EQ(row["answer"], honest_answer(c.rules, secret, row["guess"]));
    }
    EXPECT_TRUE(over["rows"][1]["taken_back"]);
  }
}

// Every case has at least two guesses, so row 1 exists to be taken back.
INSTANTIATE_TEST_SUITE_P(
    Games, WebPlay,
    ::testing::Values(PlayCase{"secret", classic_rules(), false, {"0123", "4567", "1289", "3456"}},
                      PlayCase{"adversary", classic_rules(), true, {"0123", "4567", "1289", "3456"}},
                      PlayCase{"mastermind", mastermind_rules(), false, {"1122", "3344", "5566", "1234"}},
                      PlayCase{"mastermindAdversary", mastermind_rules(), true, {"1122", "3344", "5566"}},
                      // Too large to search: played all the same, without hints.
                      PlayCase{"sixOfTenRepeats", {{"positions", 6}, {"symbols", 10}, {"repeats", true}}, true,
                               {"012345", "000000", "112233"}}),
    [](const auto& info) { return info.param.name; });

// One portable generator: the same seed draws the same secret in the page
// as in abguess-play, whatever standard library each is built with.
TEST(WebPlayGame, TheSameSeedDrawsTheSameSecretAsTheConsole) {
  // Each rule set with the console flags for the same rules; the seeds include 0 and the largest
  // 32-bit value.
  for (const auto& [rules, arguments] : std::vector<std::pair<json, std::vector<std::string>>>{
           {classic_rules(), {}}, {mastermind_rules(), {"--mastermind"}},
           {{{"positions", 6}, {"symbols", 10}, {"repeats", true}}, {"--positions", "6", "--repeats"}}}) {
    for (const std::uint32_t seed : {0u, 7u, 4294967295u}) {
      json request = play_request(rules, false, seed);
      const std::string secret = type_into(request, "give up")["secret"];
      std::vector<std::string> console_arguments = arguments;
      console_arguments.insert(console_arguments.end(), {"--no-review", "--seed", std::to_string(seed)});
      // The console game is given up as well, and must name the same secret in its output.
      const auto console = testing::run(ABGUESS_PLAY_BINARY, console_arguments, "give up\nn\n");
      EXPECT_NE(console.out.find("The secret was " + secret + "."), std::string::npos) << seed << console.out;
    }
  }
}

TEST(WebPlayGame, CountsAGuessTakenBackAndSaysAsTheConsoleDoes) {
  json request = play_request(classic_rules(), false, 5);
  type_into(request, "give up");
  // The request still holds give up and the moves after it; asking again with it gives the secret.
  const std::string secret = ask(request)["secret"];
  // A fresh game with the same seed, so the same secret.
  request = play_request(classic_rules(), false, 5);
  // A code that is not the secret, so the first guess cannot win.
  const std::string other = secret == "0123" ? "4567" : "0123";
  EXPECT_EQ(type_into(request, other)["said"][0], other + ": " + honest_answer(classic_rules(), secret, other));
  EXPECT_EQ(type_into(request, "undo")["said"][0], "Took back " + other + "; it still counts.");
  // The first undo took back the only guess; this one finds nothing left to take back.
  EXPECT_EQ(type_into(request, "undo")["said"][0], std::string(NOTHING_TO_TAKE_BACK));
  EXPECT_EQ(type_into(request, "12")["said"][0], std::string(NOT_A_GUESS));
  // The page's words: its commands are buttons, there is no help to type.
  EXPECT_EQ(type_into(request, "hello")["said"][0], "Please type four different digits, such as 0123.");
  const json hint = type_into(request, "hint");
  // rfind from position 0 tests only that the text starts with Hint:.
  EXPECT_EQ(hint["said"][0].get<std::string>().rfind("Hint: ", 0), 0u) << hint.dump();
  const json found = type_into(request, secret);
  EXPECT_TRUE(found["over"]);
  // The guess taken back still counts: one wrong guess and the secret make 2 guesses.
  EXPECT_EQ(found["said"][1], "Found " + secret + " in 2 guesses (1 taken back).");
  EXPECT_EQ(type_into(request, "0123")["said"][0], "The game is over; start a new one.");

  // The same moves reviewed by switching the op.
  request["op"] = "review";
  const json review = ask(request);
  ASSERT_GE(review["lines"].size(), 3u) << review.dump();
  EXPECT_NE(review["lines"].dump().find("taken back"), std::string::npos) << review.dump();
}

// Under a limit on guesses the page's game ends when they run out, takes
// no guess back, hints within the limit and reviews as abguess-play does.
TEST(WebPlayGame, UnderALimitEndsWhenTheGuessesRunOut) {
  json request = play_request(classic_rules(), false, 5);
  type_into(request, "give up");
  const std::string secret = ask(request)["secret"];
  request = play_request(classic_rules(), false, 5);
  // A limit of 2 guesses, counted as the guessed objective counts them.
  request["max_guesses"] = 2;
  request["objective"] = "guessed";
  std::vector<std::string> wrong;
  // Three candidates, of which at most one is the secret, so two wrong codes are always found.
  for (const std::string code : {"0123", "4567", "8901"}) {
    if (code != secret && wrong.size() < 2) wrong.push_back(code);
  }
  type_into(request, wrong[0]);
  EXPECT_EQ(type_into(request, "undo")["said"][0], "Under the limit of 2 guesses every guess counts: none can be taken back.");
  const json hint = type_into(request, "hint");
  ASSERT_EQ(hint["said"].size(), 2u) << hint.dump();
  EXPECT_EQ(hint["said"][0].get<std::string>().rfind("Hint: ", 0), 0u) << hint.dump();
  EXPECT_EQ(hint["said"][1].get<std::string>().rfind("Proven: no strategy finds every code left within the limit of 2 guesses", 0),
            0u)
      << hint.dump();
  // The second wrong guess uses up the limit, so the game ends and shows the secret.
  const json last = type_into(request, wrong[1]);
  EXPECT_TRUE(last["over"]);
  EXPECT_EQ(last["said"][1], "That was the last of your 2 guesses.");
  EXPECT_EQ(last["said"][2], "The secret was " + secret + ".");
  request["op"] = "review";
  const json review = ask(request);
  const std::string lines = review["lines"].dump();
  EXPECT_NE(lines.find("your 2 guesses ran out."), std::string::npos) << lines;
  EXPECT_NE(lines.find("No strategy finds every code within 2 guesses (proven)."), std::string::npos) << lines;
}

// --- the coach and the distribution: abguess-hint and abguess-eval --------

class WebCoach : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WebCoach, ReportsWhatAbguessHintReports) {
  const std::vector<std::string>& rows = GetParam();
  // budget 10 matches --time 10 given to the console below.
  const json reply = ask({{"op", "coach"}, {"rules", classic_rules()}, {"objective", "guessed"}, {"rows", rows}, {"budget", 10}});
  ASSERT_FALSE(reply.contains("error")) << reply.dump();
  std::vector<std::string> arguments{"--json", "--objective", "guessed", "--time", "10"};
  arguments.insert(arguments.end(), rows.begin(), rows.end());
  const auto console = testing::run(ABGUESS_HINT_BINARY, arguments);
  // The whole report must equal the console's JSON, and the rows come back as given.
  EXPECT_EQ(reply["report"], json::parse(console.out));
  EXPECT_EQ(reply["rows"], json(rows));
}

// Rows are written code:answer, as abguess-hint takes them on its command line.
INSTANTIATE_TEST_SUITE_P(
    Rows, WebCoach,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"0123:0A1B", "4567:1A1B"},
                      std::vector<std::string>{"0123:1A1B", "4567:0A2B", "8901:0A1B"},
                      std::vector<std::string>{"0123:0A0B", "4567:0A1B", "4589:0A1B"},
                      std::vector<std::string>{"0123:4A0B", "4567:0A0B"}));

// Five positions, within what the page searches: the position's figures
// are proven and the same as abguess-hint's; the rows from the opening are
// not proven in a second, so only their presence is compared.
TEST(WebCoachAtFivePositions, ReportsWhatAbguessHintReportsOfThePosition) {
  struct FiveCase {
    json rules;
    std::vector<std::string> options;
    std::vector<std::string> rows;
  };
  for (const auto& [rules, options, rows] :
       {FiveCase{{{"positions", 5}, {"symbols", 6}, {"repeats", true}},
                 {"--positions", "5", "--symbols", "6", "--repeats"},
                 {"01234:1A1B", "55123:0A2B", "24544:1A1B"}},
        FiveCase{{{"positions", 5}, {"symbols", 8}, {"repeats", false}},
                 {"--positions", "5", "--symbols", "8"},
                 {"01234:1A1B", "56701:1A2B"}}}) {
    const json reply =
        ask({{"op", "coach"}, {"rules", rules}, {"objective", "guessed"}, {"rows", rows}, {"budget", 1}});
    ASSERT_FALSE(reply.contains("error")) << reply.dump();
    std::vector<std::string> arguments{"--json", "--time", "1"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), rows.begin(), rows.end());
    const json console = json::parse(testing::run(ABGUESS_HINT_BINARY, arguments).out);
    const json& report = reply["report"];
    // The position's best figures must be proven; the rows are compared only by their count, since
    // they are not proven in a second.
    EXPECT_TRUE(report["best"]["proven"]) << report.dump();
    EXPECT_EQ(report["best"], console["best"]);
    EXPECT_EQ(report["codes"], console["codes"]);
    EXPECT_EQ(report["rows"].size(), rows.size());
  }
}

// Under a limit the coach's figures and lines are abguess-hint
// --max-guesses's, and each row says whether it kept the limit.
TEST(WebCoachInput, UnderALimitReportsWhatAbguessHintReports) {
  // Four times the same row: a repeated guess adds no information.
  const std::vector<std::string> rows = {"0123:0A0B", "0123:0A0B", "0123:0A0B", "0123:0A0B"};
  const json reply = ask({{"op", "coach"},
                          {"rules", classic_rules()},
                          {"objective", "guessed"},
                          {"max_guesses", 7},
                          {"rows", rows},
                          {"budget", 10}});
  ASSERT_FALSE(reply.contains("error")) << reply.dump();
  std::vector<std::string> arguments{"--json", "--time", "10", "--max-guesses", "7"};
  arguments.insert(arguments.end(), rows.begin(), rows.end());
  const json console = json::parse(testing::run(ABGUESS_HINT_BINARY, arguments).out);
  EXPECT_EQ(reply["report"], console);
  const json& view = reply["view"];
  // Traced: from this position 5 more guesses surely finish; after two rows 5 of the 7 remain,
  // after the third row only 4, so row 3 loses the limit and row 4 finds it already lost.
  EXPECT_EQ(view["rows"][2]["lost"], "cannot keep the limit");
  EXPECT_EQ(view["rows"][3]["lost"], "the limit was lost before");
  EXPECT_EQ(view["limit"], "Row 3 lost the guarantee: no strategy finds every code left within the limit of 7 "
                           "guesses (4 played).");
  EXPECT_EQ(view["sure"], "From here you can surely finish within 5 more guesses, with 4567.");
  // Under a limit the view carries no best figure.
  EXPECT_EQ(view["best"], nullptr);
}

TEST(WebCoachInput, TakesARowInEitherFormOrRefusesItAsTheConsoleDoes) {
  // Lower-case letters and a space instead of a colon; the row is stored as 0123:1A2B.
  json request{{"op", "coach"}, {"rules", classic_rules()}, {"rows", json::array()}, {"input", "0123 1a2b"}};
  json reply = ask(request);
  EXPECT_EQ(reply["rows"], json::array({"0123:1A2B"}));
  EXPECT_EQ(reply["report"]["codes_left"], 216);  // abguess-hint 0123:1A2B says so
  // With analyse false the row is still taken, but no report is made.
  request["analyse"] = false;
  reply = ask(request);
  EXPECT_EQ(reply["rows"], json::array({"0123:1A2B"}));
  EXPECT_FALSE(reply.contains("report"));
  // The rows carried forward, so the refusal and the undo apply to the one stored row.
  request["rows"] = reply["rows"];
  request["input"] = "0123 5A0B";
  reply = ask(request);
  EXPECT_TRUE(reply.contains("refused"));
  EXPECT_EQ(reply["rows"], json::array({"0123:1A2B"}));
  request["input"] = "undo";
  // undo removes the only row, leaving an empty list.
  EXPECT_EQ(ask(request)["rows"], json::array());
}

struct DistributionCase {
  std::string name;
  json rules;
  std::string strategy;
  std::string objective;
  std::string first;
  std::vector<std::string> arguments;
};

void PrintTo(const DistributionCase& c, std::ostream* os) { *os << c.name; }

class WebDistribution : public ::testing::TestWithParam<DistributionCase> {};

// The chart counts what the objective counts: guesses shown, as
// abguess-eval prints them secret by secret, or every guess until the
// code is answered exactly, whose total eval prints too.
TEST_P(WebDistribution, IsWhatAbguessEvalPrints) {
  const DistributionCase& c = GetParam();
  const json reply = ask({{"op", "distribution"}, {"rules", c.rules}, {"strategy", c.strategy},
                          {"objective", c.objective}, {"first", c.first}});
  ASSERT_FALSE(reply.contains("error")) << reply.dump();
  std::vector<std::string> arguments = c.arguments;
  // The strategy and first guess go to abguess-eval; the objective only for the optimal strategy.
  arguments.insert(arguments.end(), {"--strategy", c.strategy, c.first});
  if (c.strategy == "optimal") arguments.insert(arguments.end(), {"--objective", c.objective});
  const auto console = testing::run(ABGUESS_EVAL_BINARY, arguments);
  std::int64_t secrets = 0;
  std::ostringstream expected;
  expected << "guesses shown, secrets:\n";
  // The expected console listing is built from the bars, bars with no secrets left out; the
  // secrets of all bars must add up to the reply's total.
  for (const json& bar : reply["bars"]) {
    secrets += bar["secrets"].get<std::int64_t>();
    if (bar["secrets"] != 0) expected << bar["guesses"] << ' ' << bar["secrets"] << '\n';
  }
  expected << "games: " << reply["secrets"] << '\n';
  EXPECT_EQ(secrets, reply["secrets"]);
  // The reply's total of guesses written as (N in all), as the console prints it.
  const std::string in_all = std::string("(").append(reply["guesses"].dump()).append(" in all)");
  // Under the guessed objective the optimal strategy is checked against eval's line for guessing
  // every code; otherwise the listing by guesses shown is compared.
  if (c.objective == "guessed" && c.strategy == "optimal") {
    EXPECT_NE(console.out.find("mean if each code had to be guessed: "), std::string::npos) << console.out;
    EXPECT_NE(console.out.find(in_all + "\nnamed without"), std::string::npos) << console.out;
    EXPECT_NE(reply["caption"].get<std::string>().find("until it is answered exactly"), std::string::npos);
  } else {
    EXPECT_NE(console.out.find(expected.str()), std::string::npos) << console.out;
    EXPECT_NE(console.out.find("mean guesses shown: "), std::string::npos) << console.out;
    EXPECT_NE(console.out.find(in_all + "\nmean if"), std::string::npos) << console.out;
    EXPECT_NE(reply["caption"].get<std::string>().find("by guesses shown"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strategies, WebDistribution,
    ::testing::Values(DistributionCase{"classic", classic_rules(), "classic", "named", "0123", {}},
                      DistributionCase{"optimal", classic_rules(), "optimal", "named", "4567", {}},
                      DistributionCase{"optimalGuessed", classic_rules(), "optimal", "guessed", "4567", {}},
                      DistributionCase{"mastermindOptimal", mastermind_rules(), "optimal", "named", "1123", {"--mastermind"}},
                      DistributionCase{"mastermindGuessed", mastermind_rules(), "optimal", "guessed", "1123",
                                       {"--mastermind"}}),
    [](const auto& info) { return info.param.name; });

// --- requests the engine refuses ------------------------------------------

TEST(WebRequests, RefusedWithAReasonNeverACrash) {
  // Malformed text, wrong types, rules out of range, unknown values and bytes that are not UTF-8;
  // each must come back as a reply with a non-empty error.
  const std::vector<std::string> requests{
      "", "not json", "[]", R"({"op":"nothing"})", R"({"op":"solver","rules":{"positions":7}})",
      R"({"op":"solver","rules":{"positions":5,"symbols":4}})",
      R"({"op":"solver","rules":{"symbols":6,"alphabet":"AABCDE"}})", R"({"op":"solver","seed":-1})",
      R"({"op":"solver","strategy":"bogus"})", R"({"op":"solver","answers":["9A9B"]})",
      R"({"op":"coach","rules":{"positions":6,"symbols":10,"repeats":true}})",
      R"({"op":"distribution","first":"0012"})", R"({"op":"coach","rows":["0123:3A1B"]})",
      R"({"op":"solver","rules":{"positions":"four"}})",
      // Not UTF-8: the reason quotes the bytes, and must still be JSON.
      "{\"op\":\"coach\",\"input\":\"\xff\xfe\"}", "\xc3"};
  for (const std::string& request : requests) {
    // json::parse throws if the reply is not JSON, so the test fails on such a reply too.
    const json reply = json::parse(web::answer_request(request));
    EXPECT_TRUE(reply.contains("error")) << request << " -> " << reply.dump();
    EXPECT_FALSE(reply.value("error", std::string()).empty()) << request;
  }
}

// Every field is read as what it must be: a number that is no whole
// number, a flag that is a number, a list too long or a budget out of
// range is refused with its reason, never converted (4.9 was read as 4,
// true as 1, and 1e300 as whatever the conversion gave).
TEST(WebRequests, EveryFieldIsCheckedWithItsReason) {
  // 101 entries of the same text, one more than a list may hold.
  const std::string hundred_and_one = [] {
    std::string list = "[";
    for (int k = 0; k < 101; ++k) list += k == 0 ? "\"1 0\"" : ",\"1 0\"";
    return list + "]";
  }();
  // Each request paired with the exact reason the reply must give.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"op":"describe","rules":{"positions":4.9}})", "Positions must be a whole number from 1 to 6."},
      {R"({"op":"describe","rules":{"positions":1e300}})", "Positions must be a whole number from 1 to 6."},
      {R"({"op":"describe","rules":{"positions":true}})", "Positions must be a whole number from 1 to 6."},
      {R"({"op":"describe","rules":{"positions":7}})", "Positions must be a whole number from 1 to 6."},
      {R"({"op":"describe","rules":{"symbols":18446744073709551615}})", "Symbols must be a whole number from 2 to 10."},
      {R"({"op":"describe","rules":{"symbols":-3}})", "Symbols must be a whole number from 2 to 10."},
      {R"({"op":"describe","rules":{"repeats":1}})", "rules.repeats must be true or false"},
      {R"({"op":"describe","rules":{"positions":5,"symbols":4}})",
       "A code of 5 different symbols needs at least 5 symbols, not 4: give more symbols, fewer positions, or allow "
       "repeats."},
      {R"({"op":"describe","rules":{"symbols":6,"alphabet":"AABCDE"}})",
       "The alphabet needs 6 different letters or digits, one for each symbol, not 'AABCDE'."},
      {R"({"op":"describe","rules":[4,10]})", "rules must be an object"},
      {R"({"op":"describe","budget":0})", "Seconds per search must be a number from 0.01 to 60."},
      {R"({"op":"describe","budget":1e300})", "Seconds per search must be a number from 0.01 to 60."},
      {R"({"op":"describe","budget":"2"})", "Seconds per search must be a number from 0.01 to 60."},
      {R"({"op":"solver","seed":4294967296})", "seed must be a whole number from 0 to 4294967295"},
      {R"({"op":"solver","seed":7.5})", "seed must be a whole number from 0 to 4294967295"},
      {R"({"op":"play","evil":"yes"})", "evil must be true or false"},
      {R"({"op":"coach","max_guesses":21})", "The limit on guesses must be a whole number from 0 to 20."},
      {R"({"op":"play","max_guesses":2.5})", "The limit on guesses must be a whole number from 0 to 20."},
      {R"({"op":"coach","analyse":0})", "analyse must be true or false"},
      {R"({"op":"solver","answers":"1 0"})", "answers must be a list"},
      {R"({"op":"solver","answers":[1]})", "answers must be text"},
      {R"({"op":"solver","answers":)" + hundred_and_one + "}", "answers holds at most 100 entries, not 101"},
      {R"({"op":"coach","rows":)" + hundred_and_one + "}", "rows holds at most 100 entries, not 101"},
      {R"({"op":7})", "op must be text"},
      {R"({"op":"solver","strategy":"optimal","objective":"most"})", "objective is named or guessed"},
      {R"({"op":"coach","rows":["0123:3A1B"]})",
       "An earlier row is refused: The answer 3A1B is impossible: A and B are each 0 to 4, together at most 4, and "
       "3A 1B cannot happen."},
      {R"({"op":"coach","rules":{"positions":6,"symbols":10}})",
       "The page's exact analysis takes games of at most 5 positions and 10000 codes, as many as a phone's memory "
       "holds; these rules have 6 positions and 151200 codes."},
      {R"({"op":"coach","rules":{"positions":5,"symbols":8,"repeats":true}})",
       "The page's exact analysis takes games of at most 5 positions and 10000 codes, as many as a phone's memory "
       "holds; these rules have 5 positions and 32768 codes."},
      {"not json", "The request is not JSON."},
      {"[]", "a request must be an object"},
  };
  for (const auto& [request, reason] : cases) {
    const json reply = json::parse(web::answer_request(request));
    // A missing error field reads as empty, so a request accepted here fails against its reason.
    EXPECT_EQ(reply.value("error", std::string()), reason) << request;
  }
}

// A paste longer than any field takes is refused with the reason, never
// cut and parsed in part (a row with more after it would be read without
// it); what stands is unchanged.
TEST(WebRequests, ALongPasteIsRefusedWithItsReason) {
  // 9 characters of row, 10000 blanks and an x make 10010 characters, past the 4000 allowed.
  std::string paste = "0123 1A2B";
  paste.append(10000, ' ');
  paste += 'x';
  for (const char* op : {"solver", "play", "coach"}) {
    // The same paste for each op, with the rules and first guess those ops read.
    const json reply = ask({{"op", op}, {"rules", classic_rules()}, {"first", "0123"}, {"input", paste}});
    EXPECT_EQ(reply["error"], "input is longer than 4000 characters") << op << " " << reply.dump();
  }
}

}  // namespace
}  // namespace abguess
