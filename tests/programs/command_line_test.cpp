// What every program says on its command line: usage errors in plain words,
// help within 80 columns, the same options where they mean the same thing.
// And the end of input at a real terminal, which pipes do not show.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "abguess_version.h"
#include "child_process.h"
#include "programs/command_line.h"
#include "terminal.h"

namespace abguess {
namespace {

using testing::run;

// One usage mistake: the program to run, the arguments it gets, and the message it must print,
// given without the "; try --help" ending and line break that the test adds to every case.
struct UsageCase {
  const char* binary;
  std::vector<std::string> arguments;
  std::string message;
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// Each case must exit with status 2 and print exactly its message on standard error. Standard
// output is not checked here; HintProgram.UsageErrorsExitWithStatusTwo checks that it stays empty
// for abguess-hint.
TEST_P(UsageErrors, SayWhatIsWrongInPlainWords) {
  const UsageCase& c = GetParam();
  const testing::Finished finished = run(c.binary, c.arguments);
  EXPECT_EQ(finished.status, 2);
  // The ending is added here, so every message in the list leaves it off; a case that spelled it
  // out would expect it twice.
  EXPECT_EQ(finished.err, c.message + "; try --help\n");
}

// The bounds in the messages follow from the rules. 4294967295 is 2^32 − 1, so -1 and 4294967296
// fall just outside --seed. 6 positions of 10 different digits give 10·9·8·7·6·5 = 151200 codes,
// and 5 positions of 9 symbols with repeats give 9^5 = 59049, both above the 32768 the messages
// name. Cases are named Case0, Case1 and so on by their place in the list, so adding one in the
// middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Programs, UsageErrors,
    ::testing::Values(
        UsageCase{ABGUESS_BINARY, {"--seed", "-1"}, "abguess: --seed takes a whole number from 0 to 4294967295, not '-1'"},
        UsageCase{ABGUESS_BINARY, {"--seed", "4294967296"},
                  "abguess: --seed takes a whole number from 0 to 4294967295, not '4294967296'"},
        UsageCase{ABGUESS_BINARY, {"--first", "0123", "--first", "4567"},
                  "abguess: --first was given more than once; give it once"},
        UsageCase{ABGUESS_BINARY, {"--first"}, "abguess: --first needs a value: a code such as 0123"},
        UsageCase{ABGUESS_BINARY, {"--first", "1123"}, "abguess: --first takes four different digits such as 0123, not '1123'"},
        UsageCase{ABGUESS_BINARY, {"--strategy", "best"},
                  "abguess: --strategy takes classic, optimal or a strategy file; cannot read 'best': No such file or "
                  "directory"},
        UsageCase{ABGUESS_BINARY, {"--bogus"}, "abguess: there is no option --bogus"},
        // A flag before the mistake takes no value: the mistake is named.
        UsageCase{ABGUESS_BINARY, {"--verbose", "--bogus"}, "abguess: there is no option --bogus"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--all", "--repeats", "--bogus"}, "abguess-eval: there is no option --bogus"},
        UsageCase{ABGUESS_BINARY, {"extra"}, "abguess: no arguments are taken, but 'extra' was given"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--first", "0123", "4567"}, "abguess-eval: give the first guess once, as CODE or --first"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--all", "--first", "0123"},
                  "abguess-eval: --all plays every first guess; give no first guess with it"},
        UsageCase{ABGUESS_HINT_BINARY, {"--list", "x"}, "abguess-hint: --list takes a whole number from 0 to 1000000, not 'x'"},
        UsageCase{ABGUESS_PLAY_BINARY, {"--secret", "99"}, "abguess-play: --secret takes four different digits such as 0123, not '99'"},
        UsageCase{ABGUESS_SOLVE_BINARY, {"--threads", "0"}, "abguess-solve: --threads takes a whole number from 1 to 64, not '0'"},
        UsageCase{ABGUESS_HINT_BINARY, {"--threads", "65"}, "abguess-hint: --threads takes a whole number from 1 to 64, not '65'"},
        UsageCase{ABGUESS_PLAY_BINARY, {"--threads", "x"}, "abguess-play: --threads takes a whole number from 1 to 64, not 'x'"},
        // The rules, the same in every program.
        UsageCase{ABGUESS_BINARY, {"--positions", "7"}, "abguess: --positions takes a whole number from 1 to 6, not '7'"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--symbols", "11"}, "abguess-eval: --symbols takes a whole number from 2 to 10, not '11'"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--positions", "5", "--symbols", "4"},
                  "abguess-eval: a code of 5 different symbols needs at least 5 symbols, not 4; give more --symbols, "
                  "fewer --positions, or --repeats"},
        // An empty value is a slip, however it is written, never the default.
        UsageCase{ABGUESS_PLAY_BINARY, {"--alphabet", ""},
                  "abguess-play: --alphabet takes one letter or digit for each symbol, all different, not ''"},
        UsageCase{ABGUESS_HINT_BINARY, {"--alphabet="},
                  "abguess-hint: --alphabet takes one letter or digit for each symbol, all different, not ''"},
        UsageCase{ABGUESS_PLAY_BINARY, {"--mastermind", "--alphabet", "RGBYOr"},
                  "abguess-play: --alphabet takes 6 different letters or digits, one for each symbol, not 'RGBYOr'"},
        UsageCase{ABGUESS_PLAY_BINARY, {"--secret", "0123", "--mastermind"},
                  "abguess-play: --secret takes 4 symbols from 123456 such as 1234, not '0123'"},
        UsageCase{ABGUESS_BINARY, {"--mastermind", "--positions", "4"},
                  "abguess: --mastermind is 4 positions of 6 symbols; give it without --positions or --symbols"},
        UsageCase{ABGUESS_BINARY, {"--objective", "guessed"},
                  "abguess: --objective picks an optimal strategy; it does nothing with --strategy classic"},
        UsageCase{ABGUESS_BINARY, {"--strategy", "optimal", "--time", "5"},
                  "abguess: --time limits the search of an optimal strategy, and these rules have one built in"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--positions", "4", "--symbols", "8", "--repeats", "--strategy", "optimal",
                                        "--time", "0.2"},
                  "abguess-eval: no optimal strategy for these rules was found within 0.2 s (--time); write one with "
                  "abguess-solve --out FILE and give --strategy FILE"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--positions", "6", "--strategy", "optimal"},
                  "abguess-eval: --strategy optimal has no strategy built in for these rules, and the exact analysis "
                  "takes games of at most 5 positions and 32768 codes, the largest its sets and counters are made "
                  "for; these rules have 6 positions and 151200 codes; give --strategy classic (abguess-solve cannot "
                  "write a strategy for them)"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--mastermind", "--strategy", "optimal", "1234"},
                  "abguess-eval: this strategy plays from first guesses shaped like 1123, not 1234"},
        UsageCase{ABGUESS_HINT_BINARY, {"--positions", "6"},
                  "abguess-hint: the exact analysis takes games of at most 5 positions and 32768 codes, the largest "
                  "its sets and counters are made for; these rules have 6 positions and 151200 codes"},
        UsageCase{ABGUESS_SOLVE_BINARY, {"--positions", "5", "--symbols", "9", "--repeats"},
                  "abguess-solve: the exact analysis takes games of at most 5 positions and 32768 codes, the largest "
                  "its sets and counters are made for; these rules have 5 positions and 59049 codes"},
        UsageCase{ABGUESS_HINT_BINARY, {"--mastermind", "1234:3A1B"},
                  "abguess-hint: row 1, '1234:3A1B': that answer is impossible: A and B are each 0 to 4, together "
                  "at most 4, and 3A 1B cannot happen"},
        UsageCase{ABGUESS_HINT_BINARY, {"--mastermind", "1122:1A0B", "1111:0A4B"},
                  "abguess-hint: row 2, '1111:0A4B': no code gives 1111 the answer 0A4B"},
        UsageCase{ABGUESS_HINT_BINARY, {"--positions", "3", "012:2A1B"},
                  "abguess-hint: row 1, '012:2A1B': that answer is impossible: A and B are each 0 to 3, together "
                  "at most 3, and 2A 1B cannot happen"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Each test of this suite runs once for each program in the list below.
class EveryProgram : public ::testing::TestWithParam<const char*> {};

// std::getline splits the help at each line break and drops the break, so line.size() counts the
// bytes of a line without it, and a character of several bytes counts as several columns.
TEST_P(EveryProgram, HelpFitsEightyColumnsAndVersionIsGiven) {
  const testing::Finished help = run(GetParam(), {"--help"});
  EXPECT_EQ(help.status, 0);
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
  const testing::Finished version = run(GetParam(), {"--version"});
  EXPECT_EQ(version.status, 0);
  // Only the end of the version line is fixed: a blank, the version and a line break, so each
  // program may put its own name first. HintProgram.TellsItsVersion pins the whole line for
  // abguess-hint.
  EXPECT_TRUE(version.out.ends_with(std::string(" ") + ABGUESS_VERSION + "\n")) << version.out;
}

// Named Program0 to Program4 in this order, so Program2 is abguess-hint.
INSTANTIATE_TEST_SUITE_P(All, EveryProgram,
                         ::testing::Values(ABGUESS_BINARY, ABGUESS_EVAL_BINARY, ABGUESS_HINT_BINARY, ABGUESS_PLAY_BINARY,
                                           ABGUESS_SOLVE_BINARY),
                         [](const auto& info) { return "Program" + std::to_string(info.index); });

// With width 9 and indent 2, "one two" (7 columns) fits but "one two three" (13) does not. Later
// lines start with two blanks counted in the width, so "  three four" (12) is split again, leaving
// one word on each line.
TEST(WrapWords, BreaksOnlyAtBlanks) {
  const std::vector<std::string> lines = wrap_words("one two three four five", 9, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "  three", "  four", "  five"}));
  // A word longer than the width is kept whole on a line of its own rather than cut; this call
  // leaves out the indent argument.
  EXPECT_EQ(wrap_words("unbreakableword", 5), (std::vector<std::string>{"unbreakableword"}));
}

// abguess on a pseudo-terminal: standard input and output are the terminal,
// standard error a pipe.
class AtATerminal : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each test starts its own abguess with first guess
  // 0123.
  testing::Terminal terminal_{ABGUESS_BINARY, {"--first", "0123"}};
  bool wait_for(const std::string& text) { return terminal_.wait_for(text); }
  void type(const std::string& keys) { terminal_.type(keys); }
  int exit_status(std::chrono::milliseconds limit) { return terminal_.exit_status(limit); }
  std::string errors() { return terminal_.errors(); }
  // The tests type this key rather than a fixed byte, so they follow whatever the terminal takes
  // as end of input.
  char end_of_file_key() { return terminal_.end_of_file_key(); }
};

// The prompt is waited for first so that the key reaches abguess while it reads an answer. Status
// 1 and this message mark input that ended before the code was found.
TEST_F(AtATerminal, OneCtrlDEndsTheGame) {
  ASSERT_TRUE(wait_for("Enter the results ( ?A ?B ) : "));
  type(std::string(1, end_of_file_key()));
  EXPECT_EQ(exit_status(std::chrono::seconds(10)), 1);
  EXPECT_EQ(errors(), "Input ended before the code was found.\n");
}

TEST_F(AtATerminal, CtrlDAfterPartOfAnAnswerEndsTheGameToo) {
  ASSERT_TRUE(wait_for("Enter the results ( ?A ?B ) : "));
  // At a terminal, the end-of-file key after typed characters only hands those characters over,
  // and the read does not yet see end of input. The test still expects this one key, after a
  // partial "1", to end the game with the same status and message.
  type("1" + std::string(1, end_of_file_key()));
  EXPECT_EQ(exit_status(std::chrono::seconds(10)), 1);
  EXPECT_EQ(errors(), "Input ended before the code was found.\n");
}

TEST_F(AtATerminal, AnswersTypedLineByLineStillPlay) {
  ASSERT_TRUE(wait_for("Enter the results ( ?A ?B ) : "));
  // "0 0" answers 0A0B to 0123 and the next guess shown is 4567. The end-of-file key on an empty
  // line then ends the game with status 1; the error text is not checked here.
  type("0 0\n");
  ASSERT_TRUE(wait_for("Guess : 4567."));
  type(std::string(1, end_of_file_key()));
  EXPECT_EQ(exit_status(std::chrono::seconds(10)), 1);
}

// After the result, a person at a terminal is told how to end abguess, on
// standard error; what the game prints stays exactly as it was.
TEST(AbguessAtATerminal, SaysHowToEndItAfterTheResult) {
  // Errors::ToTerminal sends standard error to the terminal too, so the game's output and the
  // notice on how to end it are waited for on the same screen.
  testing::Terminal terminal(ABGUESS_BINARY, {"--first", "0123"}, testing::Terminal::Errors::ToTerminal);
  ASSERT_TRUE(terminal.wait_for("Enter the results ( ?A ?B ) : "));
  // "4 0" is 4A0B, so the first guess 0123 is the code and the game ends after one guess.
  terminal.type("4 0\n");
  EXPECT_TRUE(terminal.wait_for("The Answer : 0123. Guessed Times : 1.")) << terminal.shown();
  // This line is waited for only after the result, so it must come after it on the screen.
  EXPECT_TRUE(terminal.wait_for("Ctrl-C ends abguess; --exit ends it by itself.")) << terminal.shown();
}

// At a terminal, arrow keys edit the line being typed and bring back the
// lines typed before, in abguess-play and abguess-hint alike.
TEST(LineEditing, ArrowKeysEditTheLineInPlay) {
  testing::Terminal terminal(ABGUESS_PLAY_BINARY, {"--secret", "5678"});
  ASSERT_TRUE(terminal.wait_for("Your guess : "));
  // Escape sequences are typed only once abguess-play reads key by key; typed earlier, the
  // terminal would take them as plain characters in the line.
  ASSERT_TRUE(terminal.wait_for_key_by_key_mode());
  // 023, two steps left, 1: the line reads 0123.
  terminal.type("023\x1b[D\x1b[D1\r");
  // 0123 shares no digit with the secret 5678, hence 0A0B. The line only reads 0123 if both left
  // arrows moved the cursor before the 1 was typed.
  EXPECT_TRUE(terminal.wait_for("0123: 0A0B")) << terminal.shown();
  // A terminal echoes an escape byte as ^[, so ^[[D on the screen would mean a left arrow was
  // echoed as text instead of moving the cursor.
  EXPECT_EQ(terminal.shown().find("^[[D"), std::string::npos) << terminal.shown();
}

TEST(LineEditing, UpBringsBackTheLastRowInHint) {
  testing::Terminal terminal(ABGUESS_HINT_BINARY, {});
  ASSERT_TRUE(terminal.wait_for("Row 1: "));
  // The first row is a whole line ended by \r, typed before key-by-key mode is waited for.
  terminal.type("0123 0A1B\r");
  ASSERT_TRUE(terminal.wait_for("Row 2: ")) << terminal.shown();
  ASSERT_TRUE(terminal.wait_for_key_by_key_mode());
  // ESC [ A is the up-arrow key: it brings back "0123 0A1B" and \r enters it again, so the report
  // for row 2 names 0123.
  terminal.type("\x1b[A\r");
  EXPECT_TRUE(terminal.wait_for("Row 2, 0123:")) << terminal.shown();
}

// A wait of more than half a second says so on a terminal's standard
// error, and clears the word when done.
TEST(Thinking, ALongSearchSaysItIsThinking) {
  // --time 60 allows a long search, well past the half second after which the notice shows.
  // Standard error goes to the terminal so the notice appears in shown().
  testing::Terminal terminal(ABGUESS_PLAY_BINARY, {"--evil", "--time", "60"}, testing::Terminal::Errors::ToTerminal);
  ASSERT_TRUE(terminal.wait_for("Your guess : "));
  terminal.type("0123\r");
  // As in PlayProgram.TheAdversaryGameEndsWithGivingUp, the adversary answers 0123 with 0A1B.
  ASSERT_TRUE(terminal.wait_for("0123: 0A1B")) << terminal.shown();
  terminal.type("0132\r");
  // The answer to 0132 is left unchecked; the wait only makes sure the guess was taken before the
  // hint is asked for.
  ASSERT_TRUE(terminal.wait_for("0132: ")) << terminal.shown();
  terminal.type("hint\r");
  // The word ends in U+2026, one ellipsis character, not three dots. Only its appearance and the
  // hint after it are checked, not that it is cleared.
  EXPECT_TRUE(terminal.wait_for("thinking\u2026")) << terminal.shown();
  EXPECT_TRUE(terminal.wait_for("Hint: ")) << terminal.shown();
}

}  // namespace
}  // namespace abguess
