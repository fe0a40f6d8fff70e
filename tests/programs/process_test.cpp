// The built abguess as a user meets it: a child process on pipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "abguess_version.h"
#include "child_process.h"
#include "text/dialogue_text.h"
#include "dialogue/game.h"
#include "solver/evaluation.h"
#include "honest_game.h"
#include "solver/optimal_strategy.h"
#include "solver/random.h"
#include "core/store.h"

namespace abguess {
namespace {

using testing::ChildProcess;
using testing::HonestGame;

// The first guess is drawn from the clock, so each test reads it off the
// first line and works out from there what must follow.
class RunningSolver : public ::testing::Test {
 protected:
  // Each test gets a fresh abguess child started with no options, so its first guess is the one
  // drawn from the clock.
  ChildProcess child{ABGUESS_BINARY};

  // Reads up to the first prompt, expects the guess prefix, six characters and the prompt, and
  // parses the code from the first CODE_DIGITS characters after the prefix.
  Code read_first_guess() {
    const std::string shown = child.read_until(std::string(PROMPT));
    const std::string prefix(GUESS_PREFIX);
    EXPECT_TRUE(shown.starts_with(prefix)) << shown;
    EXPECT_EQ(shown.size(), prefix.size() + 6 + PROMPT.size()) << shown;
    // std::stoi drops a leading zero, so a shown "0123" comes back as 123, the same value that
    // guess_block(123) prints as 0123 elsewhere.
    return static_cast<Code>(std::stoi(shown.substr(prefix.size(), CODE_DIGITS)));
  }

  // Types the honest answer to each guess in turn.  `before_answer` may type
  // something else first, and returns the text the program must reply.
  template <typename BeforeAnswer>
  std::string play(const HonestGame& game, Code secret, BeforeAnswer before_answer) {
    // Holds the transcript from the very start, first guess included, and every check below
    // compares the child's output against all of it, not just the newest block.
    std::string expected;
    for (std::size_t turn = 0; turn < game.guesses.size(); ++turn) {
      const Code shown = game.guesses[turn];
      expected += testing::guess_block(shown);
      EXPECT_EQ(child.read_until(expected), expected);
      // An empty reply means nothing extra was typed this turn, so there is no refusal text to
      // wait for.
      const std::string reply = before_answer(turn);
      if (!reply.empty()) {
        expected += reply;
        EXPECT_EQ(child.read_until(expected), expected);
      }
      // A Score packs A and B as A*10+B. For example, 13 is typed as "1A3b" on even turns, or as
      // an empty line, "1" and "3" on odd turns.
      const Score answer = guess(secret, shown);
      // Every other answer split over two lines, the others lettered.
      if (turn % 2 == 1) {
        // The leading empty line checks that the program skips blank input and joins an answer
        // spread over lines.
        child.type("\n");
        child.type(std::to_string(answer / 10) + "\n");
        child.type(std::to_string(answer % 10) + "\n");
      } else {
        child.type(std::to_string(answer / 10) + "A" + std::to_string(answer % 10) + "b\n");
      }
    }
    // The result line names the code the in-process game reached and the number of guesses it
    // showed. It is returned, not read, so each caller decides when to wait for it.
    expected += testing::result_line(game.named, static_cast<int>(game.guesses.size()));
    return expected;
  }
};

TEST_F(RunningSolver, PlaysAWholeGameToTheByte) {
  const Code secret = 3456;
  // The honest game is replayed in-process from the child's own first guess, so the child must
  // print exactly the same guesses to match.
  const HonestGame game = testing::play_honestly(read_first_guess(), secret);
  const std::string expected = play(game, secret, [](std::size_t) { return std::string(); });
  EXPECT_EQ(child.read_until(expected), expected);
  // Confirms that the in-process replay itself reached the secret, so a byte match is also a
  // correct game.
  EXPECT_EQ(game.named, secret);
}

TEST_F(RunningSolver, RefusedAnswersLeaveTheGameIntact) {
  const Code secret = 9876;
  const HonestGame game = testing::play_honestly(read_first_guess(), secret);
  // Set once the single contradicting answer has been typed, so at most one turn is spent on it.
  bool contradicted = false;
  const std::string expected = play(game, secret, [&](std::size_t turn) {
    std::string reply;
    // All the malformed input goes into the first turn. Each line must be refused with its own
    // block, and the honest answer typed afterwards must still be taken.
    if (turn == 0) {
      child.type("hello\n");
      reply += testing::refusal_block(NOT_AN_ANSWER);
      // Five A is more than four positions allow, so this answer is well formed but impossible.
      child.type("5 7\n");
      reply += testing::refusal_block(IMPOSSIBLE_ANSWER);
      // Three numbers, and a number too big for an int, are both refused as not being answers, not
      // as impossible ones.
      child.type("1 2 3\n99999999999 0\n");
      reply += testing::refusal_block(NOT_AN_ANSWER) + testing::refusal_block(NOT_AN_ANSWER);
    }
    // Looks for an answer that the codes still left rule out. A negative result means that no such
    // answer exists on this turn.
    const Score contradiction = testing::contradicting_answer(game.stores[turn], game.guesses[turn]);
    if (!contradicted && contradiction >= 0) {
      contradicted = true;
      child.type(testing::answer_text(contradiction) + "\n");
      reply += testing::refusal_block(CONTRADICTING_ANSWER);
    }
    return reply;
  });
  // Guards against a game in which no turn had a contradicting answer, since that would leave the
  // refusal untested.
  EXPECT_TRUE(contradicted);
  EXPECT_EQ(child.read_until(expected), expected);
}

TEST_F(RunningSolver, InputClosedMidGameExitsWithStatusOne) {
  // The parsed guess is not needed here. The call only consumes output up to the first prompt.
  read_first_guess();
  child.type("0 0\n");
  // Waits for the second prompt, so the input is closed mid-game and not before the first answer
  // is read.
  EXPECT_TRUE(child.read_until(std::string(PROMPT)).ends_with(PROMPT));
  child.close_input();
  EXPECT_EQ(child.wait_for_exit(), 1);
  // Only the end-of-input message may reach standard error, on one line.
  EXPECT_EQ(child.read_all_errors(), std::string(INPUT_ENDED) + "\n");
  // A timeout of zero takes only what is already buffered, and no result line may be among it.
  EXPECT_EQ(child.read_available(std::chrono::milliseconds(0)).find(RESULT_PREFIX), std::string::npos);
}

TEST_F(RunningSolver, StaysAliveSilentAndBlockedAfterTheResult) {
  const Code first = read_first_guess();
  // "4 0" solves the game at its first guess, so the result names that guess with a count of 1.
  child.type("4 0\n");
  const std::string result = testing::result_line(first, 1);
  EXPECT_TRUE(child.read_until(result).ends_with(result));

  // These four bytes are typed after the result and must stay in the pipe unread.
  child.type("1 2\n");
  EXPECT_EQ(child.read_available(std::chrono::milliseconds(500)), "");
  EXPECT_TRUE(child.still_running());
  // Blocked in the kernel, not spinning, and not reading what is typed.
  EXPECT_EQ(child.state(), 'S');
  // Four bytes are still waiting, which means the program never read "1 2\n" after the result.
  EXPECT_EQ(child.unread_input_bytes(), 4);
  child.close_input();
  // Even at end of input the finished program neither prints nor exits, because it is no longer
  // reading.
  EXPECT_EQ(child.read_available(std::chrono::milliseconds(200)), "");
  EXPECT_TRUE(child.still_running());
}

// The game from 0123 against the secret 5678, typed all at once.
const std::string CLEAN_5678 = "0 0\n0 3\n4 0\n";
// Guesses 0123, 4567 and 5678 answered in turn by CLEAN_5678, and then the result naming 5678
// after three guesses.
const std::string CLEAN_5678_OUT =
    testing::guess_block(123) + testing::guess_block(4567) + testing::guess_block(5678) + testing::result_line(5678, 3);

using testing::Finished;
using testing::run;

TEST(Options, ExitEndsTheProcessWithStatusZeroRightAfterTheResult) {
  // With --exit the process must end with status 0 once the result is printed. The input is
  // exhausted at the same moment, which must not be taken as an error.
  const Finished finished = run(ABGUESS_BINARY, {"--exit", "--first", "0123"}, CLEAN_5678);
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.out, CLEAN_5678_OUT);
  EXPECT_EQ(finished.err, "");
}

TEST(Options, WithoutExitTheSolvedGameStaysAliveAndSilentWhenInputEnds) {
  ChildProcess child(ABGUESS_BINARY, {"--first", "0123"});
  child.type(CLEAN_5678);
  EXPECT_EQ(child.read_until(CLEAN_5678_OUT), CLEAN_5678_OUT);
  child.close_input();
  // A timeout that yields no status means the process was still alive half a second after its
  // input closed.
  EXPECT_FALSE(child.wait_for_exit(std::chrono::milliseconds(500)).has_value());
  EXPECT_EQ(child.read_available(std::chrono::milliseconds(100)), "");
  EXPECT_EQ(child.state(), 'S');
}

TEST(Options, FirstGivesTheFirstGuess) {
  // Empty input: only the first guess block appears before the end of input ends the run with
  // status 1.
  const Finished finished = run(ABGUESS_BINARY, {"--first", "9876"}, "");
  EXPECT_EQ(finished.out, testing::guess_block(9876));
  EXPECT_EQ(finished.status, 1);  // input ended before the code was found
}

TEST(Options, TheSameSeedDrawsTheSameFirstGuess) {
  // The seeds cover zero and the largest 32-bit value, the two ends of the range that --seed
  // accepts.
  for (const std::uint32_t seed : {0u, 1u, 20261211u, 4294967295u}) {
    // Rebuilds the expected first guess in-process: two draws from the seeded generator pick a
    // slot in the full code list.
    DrawGenerator generator(seed);
    const int r1 = generator.draw();
    const int r2 = generator.draw();
    Store full;
    reset(full);
    const Code expected = full.l[first_guess_slot(r1, r2, full.ln)];
    // No input is given, so only the first guess block should be printed before the program stops.
    const Finished finished = run(ABGUESS_BINARY, {"--seed", std::to_string(seed)});
    EXPECT_EQ(finished.out, testing::guess_block(expected)) << "seed " << seed;
  }
}

TEST(Options, VerboseSaysHowManyCodesAreLeft) {
  const Finished finished = run(ABGUESS_BINARY, {"--verbose", "--exit", "--first", "0123"}, CLEAN_5678);
  Store store;
  reset(store);
  // Applies the same answers in-process to get the counts of codes left that --verbose must print
  // after each of the first two answers.
  filter(store, 123, 0);
  const std::string after_first = std::to_string(store.ln) + std::string(CODES_LEFT) + "\n";
  filter(store, 4567, 3);
  const std::string after_second = std::to_string(store.ln) + std::string(CODES_LEFT) + "\n";
  // No count follows the third guess, because its answer ends the game.
  EXPECT_EQ(finished.out, testing::guess_block(123) + after_first + testing::guess_block(4567) + after_second +
                              testing::guess_block(5678) + testing::result_line(5678, 3));
  EXPECT_EQ(finished.status, 0);
}

TEST(Options, UndoWorksOnPipesToo) {
  // The answer "0 1" leads to 4690. Then undo returns to the state before that answer, so 0123 is
  // shown again and the clean game follows.
  const Finished finished = run(ABGUESS_BINARY, {"--exit", "--first", "0123"}, "0 1\nundo\n" + CLEAN_5678);
  // CLEAN_5678_OUT starts with the 0123 block, so the first guess appears twice in this
  // transcript.
  EXPECT_EQ(finished.out, testing::guess_block(123) + testing::guess_block(4690) + CLEAN_5678_OUT);
  EXPECT_EQ(finished.status, 0);
}

TEST(Options, TheOptimalStrategyPlaysFromTheGivenFirstGuess) {
  OptimalStrategy optimal;
  const Code secret = 3456;
  // The game is replayed in-process with the optimal strategy from 9876, and its honest answers
  // are all typed up front.
  const testing::HonestGame game = testing::play_honestly(9876, secret, optimal);
  std::string typed;
  for (const Code g : game.guesses) typed += testing::answer_text(guess(secret, g)) + "\n";
  const Finished finished = run(ABGUESS_BINARY, {"--strategy", "optimal", "--first", "9876", "--exit"}, typed);
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.out, testing::clean_transcript(game));
  EXPECT_EQ(game.named, secret);
}

TEST(Options, HelpListsTheOptionsAndExitStatuses) {
  const Finished finished = run(ABGUESS_BINARY, {"--help"});
  EXPECT_EQ(finished.status, 0);
  // Checks that each option name, the undo command and the exit-status line appear somewhere in
  // the help text.
  for (const char* expected : {"--first", "--seed", "--verbose", "--exit", "--strategy", "--version", "undo",
                               "Exit status: 0 solved"}) {
    EXPECT_NE(finished.out.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(finished.err, "");
}

TEST(Options, VersionNamesTheProgramAndItsVersion) {
  const Finished finished = run(ABGUESS_BINARY, {"--version"});
  EXPECT_EQ(finished.status, 0);
  // The exact version line, built from the version header compiled into the test.
  EXPECT_EQ(finished.out, std::string("abguess ") + ABGUESS_VERSION + "\n");
}

// Each parameter is one complete argument list given to abguess.
class BadArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadArguments, AreRefusedWithOneLineAndStatusTwo) {
  // Nothing is typed: the program must exit without reading.
  const Finished finished = run(ABGUESS_BINARY, GetParam());
  // Status 2 with no output at all.
  EXPECT_EQ(finished.status, 2);
  EXPECT_EQ(finished.out, "");
  EXPECT_TRUE(finished.err.starts_with("abguess: ")) << finished.err;
  EXPECT_TRUE(finished.err.ends_with("; try --help\n")) << finished.err;
  // The error must be one line only: the prefix and "; try --help" with no second line.
  EXPECT_EQ(std::count(finished.err.begin(), finished.err.end(), '\n'), 1) << finished.err;
}

INSTANTIATE_TEST_SUITE_P(
    Abguess, BadArguments,
    ::testing::Values(std::vector<std::string>{"--bogus"}, std::vector<std::string>{"extra"},
                      std::vector<std::string>{"--first"}, std::vector<std::string>{"--first", "1123"},
                      std::vector<std::string>{"--first", "12345"}, std::vector<std::string>{"--first", "abcd"},
                      std::vector<std::string>{"--seed", "x"}, std::vector<std::string>{"--seed", "-1"},
                      std::vector<std::string>{"--seed", "4294967296"}, std::vector<std::string>{"--strategy", "best"},
                      std::vector<std::string>{"--verbose=maybe"}));

TEST(Failures, OutputToAFullDiskExitsWithStatusOneAndSaysWhy) {
  // Standard output goes to /dev/full, where every write fails with "no space". The expected text
  // is taken from std::error_code, so it matches the platform's wording.
  const Finished finished = run(ABGUESS_BINARY, {"--first", "0123"}, "", testing::Redirects{"", "/dev/full"});
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.err, "abguess: cannot write to standard output: " + std::make_error_code(std::errc::no_space_on_device).message() + "\n");
}

// The tests ignore SIGPIPE, and a child keeps that: its write to the closed
// pipe fails instead of killing it.
TEST(Failures, AClosedOutputPipeExitsWithStatusOneAndSaysWhy) {
  // Any write the child makes after this fails with a broken pipe, since the read end is gone.
  ChildProcess child(ABGUESS_BINARY, {"--first", "0123"});
  child.close_output();
  // The first guess may already have failed to be written, and the program
  // gone, before this is typed.
  child.try_type("0 0\n0 3\n");
  // Either write failure, of the first guess or of a later one, must end with status 1 and the
  // same message.
  EXPECT_EQ(child.wait_for_exit(), 1);
  EXPECT_EQ(child.read_all_errors(), "abguess: cannot write to standard output: " + std::make_error_code(std::errc::broken_pipe).message() + "\n");
}

TEST(Failures, AReadErrorIsNotTakenForTheEndOfInput) {
  // Standard input is the directory "/", and reading it fails with "is a directory". The first
  // guess must still be printed, and the failure must not be reported as the end of input.
  const Finished finished = run(ABGUESS_BINARY, {"--first", "0123"}, "", testing::Redirects{"/", ""});
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.out, testing::guess_block(123));
  EXPECT_EQ(finished.err, "abguess: cannot read standard input: " + std::make_error_code(std::errc::is_a_directory).message() + "\n");
}

TEST(Evaluator, OutputToAFullDiskExitsWithStatusOne) {
  // The evaluator gets the same check for a full disk, and its message carries its own program
  // name.
  const Finished finished = run(ABGUESS_EVAL_BINARY, {}, "", testing::Redirects{"", "/dev/full"});
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.err, "abguess-eval: cannot write to standard output: " +
                              std::make_error_code(std::errc::no_space_on_device).message() + "\n");
}

TEST(Evaluator, ReportsTheOptimalStrategyFromAnyFirstGuess) {
  OptimalStrategy optimal;
  // The in-process evaluation gives the total that the evaluator's report must contain.
  const StrategyResult expected = evaluate_first_guess(5024, optimal);
  const Finished finished = run(ABGUESS_EVAL_BINARY, {"--strategy", "optimal", "5024"});
  EXPECT_EQ(finished.status, 0);
  EXPECT_NE(finished.out.find("strategy: optimal\nfirst guess: 5024\n"), std::string::npos) << finished.out;
  const std::string total = std::to_string(expected.tally.guesses()) + " in all)";
  EXPECT_NE(finished.out.find(total), std::string::npos) << finished.out;
}

// With every first guess alike there is no best and worst to name.
TEST(Evaluator, SaysWhenEveryFirstGuessIsAlike) {
  const Finished finished = run(ABGUESS_EVAL_BINARY, {"--strategy", "optimal", "--all"});
  EXPECT_EQ(finished.status, 0);
  // The exact summary line is checked. When all first guesses tie, no best or worst line may
  // appear.
  EXPECT_NE(finished.out.find("every first guess alike: 26971 guesses counting the final one (5.3514), 22351 shown\n"),
            std::string::npos)
      << finished.out;
  EXPECT_EQ(finished.out.find("best first guess"), std::string::npos) << finished.out;
}

// Options the chosen task does not use are refused before any search, so
// a slip cannot start a long search or silently drop a file.
TEST(Solver, RefusesOptionsItsTaskDoesNotUse) {
  // Each case pairs an option with another one its task does not use.
  const std::vector<std::vector<std::string>> cases = {
      {"--first-answers", "0A1B"}, {"--par", "--out", "x"}, {"--par", "--objective", "named"},
      {"--early-positions", "x", "--out", "y"}, {"--positions", "4", "--symbols", "3"},
      {"--positions", "6", "--symbols", "6"}, {"--early-positions", "x", "--mastermind"},
      {"--checkpoint", "x"}, {"--mpi", "--max-guesses", "7"}, {"--par", "--mpi"},
      {"--estimate", "4", "--out", "x"}, {"--estimate", "4", "--objective", "worst"}, {"--par", "--estimate", "4"}};
  for (const auto& arguments : cases) {
    const Finished finished = run(ABGUESS_SOLVE_BINARY, arguments);
    // Every case has at least two arguments, so at(1) is always in range when the failure message
    // is built.
    EXPECT_EQ(finished.status, 2) << arguments.front() << " " << arguments.at(1);
    EXPECT_EQ(finished.out, "");
    EXPECT_TRUE(finished.err.starts_with("abguess-solve: ") && finished.err.ends_with("; try --help\n")) << finished.err;
  }
}

// The estimate of a proof's work names the game, counts what the search
// would plan and gives a time for every group of sizes it sampled.
TEST(Solver, EstimatesTheWorkOfAProofFromSampledSets) {
  const Finished finished =
      run(ABGUESS_SOLVE_BINARY, {"--positions", "3", "--symbols", "5", "--objective", "guessed", "--estimate", "3"});
  ASSERT_EQ(finished.status, 0) << finished.err;
  EXPECT_TRUE(finished.out.starts_with("game: 3 of 5 digits, 60 codes; objective: guessed\n"
                                       "first guesses: 1; second guesses at their parts: "))
      << finished.out;
  EXPECT_NE(finished.out.find("\n1 "), std::string::npos) << finished.out;
  EXPECT_NE(finished.out.find("\nevery set after two answers solved exactly, one at a time: "), std::string::npos)
      << finished.out;
  EXPECT_NE(finished.out.find("\ntime: "), std::string::npos) << finished.out;
  // Zero, a word and 1001 are each outside 1 to 1000. The message repeats the value as typed.
  for (const std::string slip : {"0", "many", "1001"}) {
    const Finished refused = run(ABGUESS_SOLVE_BINARY, {"--estimate", slip});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "abguess-solve: --estimate takes a whole number from 1 to 1000, not '" + slip +
                               "'; try --help\n");
  }
}

// A limit on guesses: the least total within it with the limit stated, or
// that none exists as a proven fact with the fewest that do (exit 1); the
// worst objective finds the fewest itself.  A limit that is no whole
// number from 1 to 20, or one given with worst, is a usage error.
// The search shared among processes is built with MPI only; a build
// without it says how to get one.
TEST(Solver, SharingAmongProcessesIsRefusedWithoutMpiOrALimit) {
  // The worst objective searches for its own limit, so it cannot be shared among processes.
  const Finished limited = run(ABGUESS_SOLVE_BINARY, {"--mpi", "--objective", "worst"});
  EXPECT_EQ(limited.status, 2);
  EXPECT_EQ(limited.err, "abguess-solve: a limit on guesses is not shared among processes yet: leave out --mpi, or the "
                         "limit; try --help\n");
  const Finished alone = run(ABGUESS_SOLVE_BINARY, {"--checkpoint", "x"});
  EXPECT_EQ(alone.err, "abguess-solve: --checkpoint works with --mpi, the search shared among processes; try --help\n");
#ifndef SOLVE_HAS_MPI
  const Finished without = run(ABGUESS_SOLVE_BINARY, {"--positions", "3", "--symbols", "5", "--mpi"});
  EXPECT_EQ(without.status, 2);
  EXPECT_EQ(without.err, "abguess-solve: --mpi needs abguess-solve built with MPI: install Open MPI (apt-get install "
                         "libopenmpi-dev openmpi-bin), then build with cmake -S . -B build -DABGUESS_MPI=ON; try --help\n");
#endif
}

TEST(Solver, KeepsALimitOnGuessesOrProvesThatNoneCan) {
  // With a limit of 4, the solve succeeds and states both the limit and a worst case of 4.
  const Finished within = run(ABGUESS_SOLVE_BINARY, {"--positions", "3", "--symbols", "5", "--objective", "guessed",
                                                     "--max-guesses", "4"});
  EXPECT_EQ(within.status, 0) << within.err;
  EXPECT_NE(within.out.find("\nlimit: every secret within 4 guesses\n"), std::string::npos) << within.out;
  EXPECT_NE(within.out.find("\nworst case: 4 guesses\n"), std::string::npos) << within.out;

  const Finished beyond = run(ABGUESS_SOLVE_BINARY, {"--positions", "3", "--symbols", "5", "--objective", "guessed",
                                                     "--max-guesses", "3"});
  // A limit of 3 is proven impossible, which is status 1, not a usage error.
  EXPECT_EQ(beyond.status, 1) << beyond.err;
  EXPECT_EQ(beyond.out, "no strategy finishes every secret within 3 guesses (proven); the fewest that surely "
                        "finish: 4\n");

  const Finished worst = run(ABGUESS_SOLVE_BINARY, {"--positions", "3", "--symbols", "5", "--objective", "worst"});
  EXPECT_EQ(worst.status, 0) << worst.err;
  EXPECT_NE(worst.out.find("objective: worst (counted as guessed)"), std::string::npos) << worst.out;
  EXPECT_NE(worst.out.find("\nleast worst case (proven): every secret within 4 guesses\n"), std::string::npos)
      << worst.out;

  // The empty string is among the slips. Like the others it is echoed between the quotes.
  for (const std::string slip : {"0", "21", "2.5", "five", ""}) {
    const Finished refused = run(ABGUESS_SOLVE_BINARY, {"--positions", "2", "--symbols", "4", "--max-guesses", slip});
    EXPECT_EQ(refused.status, 2) << slip;
    EXPECT_EQ(refused.err, "abguess-solve: --max-guesses takes a whole number from 1 to 20, not '" + slip +
                               "'; try --help\n");
  }
  // A limit given with the worst objective is a usage error.
  const Finished both = run(ABGUESS_SOLVE_BINARY, {"--objective", "worst", "--max-guesses", "7"});
  EXPECT_EQ(both.status, 2);
  EXPECT_TRUE(both.err.starts_with("abguess-solve: --max-guesses does nothing with --objective worst")) << both.err;
}

// A strategy searched under a limit records it, and the programs that play
// a strategy keep one: the compiled-in board game within 5 (5626), a
// search under other rules, a file checked against the limit asked for.
TEST(Solver, AStrategyWithinALimitIsRecordedCheckedAndPlayed) {
  // The compiled-in board game under a limit of 5 must report the total its comment states.
  const Finished board = run(ABGUESS_EVAL_BINARY, {"--mastermind", "--strategy", "optimal", "--objective", "guessed",
                                                   "--max-guesses", "5"});
  EXPECT_EQ(board.status, 0) << board.err;
  EXPECT_NE(board.out.find("(5626 in all)"), std::string::npos) << board.out;

  const std::vector<std::string> rules = {"--positions", "3", "--symbols", "5"};
  // Copies the shared rules and appends the options of one call.
  const auto with = [&rules](std::vector<std::string> more) {
    std::vector<std::string> all = rules;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // The evaluator treats an impossible limit as a usage error with status 2, whereas the solver
  // exits 1.
  const Finished none = run(ABGUESS_EVAL_BINARY, with({"--strategy", "optimal", "--objective", "guessed", "--max-guesses", "3"}));
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "abguess-eval: no strategy finds every secret within 3 guesses (proven); the fewest that surely "
                      "do: 4; try --help\n");
  // A limit applies only to optimal strategies, so pairing one with the classic strategy is
  // refused.
  const Finished classic = run(ABGUESS_BINARY, with({"--strategy", "classic", "--max-guesses", "5"}));
  EXPECT_EQ(classic.status, 2);
  EXPECT_EQ(classic.err, "abguess: --max-guesses picks an optimal strategy; it does nothing with --strategy classic; "
                         "try --help\n");

  const std::string path = ::testing::TempDir() + "abguess_strategy_within_4.txt";
  // The solver records its limit in the file it writes.
  const Finished solved = run(ABGUESS_SOLVE_BINARY, with({"--objective", "guessed", "--max-guesses", "4", "--out", path}));
  ASSERT_EQ(solved.status, 0) << solved.err;
  std::ifstream written(path);
  std::stringstream text;
  // Reads the whole file into memory so that its limit line can be checked and later edited.
  text << written.rdbuf();
  EXPECT_NE(text.str().find("\n# Limit: every secret within 4 guesses.\n"), std::string::npos) << text.str();
  const Finished kept = run(ABGUESS_EVAL_BINARY, with({"--strategy", path, "--max-guesses", "4"}));
  EXPECT_EQ(kept.status, 0) << kept.err;
  // Asking for a tighter limit than the file keeps is refused, naming the depth some secret needs.
  const Finished broken = run(ABGUESS_EVAL_BINARY, with({"--strategy", path, "--max-guesses", "3"}));
  EXPECT_EQ(broken.status, 2);
  EXPECT_EQ(broken.err, "abguess-eval: '" + path + "' does not find every secret within 3 guesses (counted as "
                        "guessed): some secret takes 4; try --help\n");
  // A file whose limit line claims more than its tree keeps is refused.
  std::string claimed = text.str();
  // 17 is the length of "within 4 guesses.": 6 + 1 + 1 + 1 + 8.
  claimed.replace(claimed.find("within 4 guesses."), 17, "within 3 guesses.");
  std::ofstream(path) << claimed;
  // With no --max-guesses given, the file's own stated limit is checked against its tree.
  const Finished refused = run(ABGUESS_EVAL_BINARY, with({"--strategy", path}));
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "abguess-eval: '" + path + "' is not a strategy abguess-solve wrote: it says every secret is "
                         "found within 3 guesses, but some secret takes 4; try --help\n");
  std::remove(path.c_str());
}

// With repeats, the peg board game's rules: the smallest published optimum.
TEST(Solver, SolvesGamesWithRepeats) {
  // Two positions of three symbols with repeats give 3 × 3 = 9 codes. A total of 21 is a mean of
  // 21 / 9 = 2.3333.
  const Finished solved = run(ABGUESS_SOLVE_BINARY, {"--positions", "2", "--symbols", "3", "--repeats", "--objective", "guessed"});
  EXPECT_EQ(solved.status, 0) << solved.err;
  EXPECT_NE(solved.out.find("game: 2 of 3 digits with repeats, 9 codes; objective: guessed"), std::string::npos) << solved.out;
  EXPECT_NE(solved.out.find("least total: 21 (mean 2.3333)"), std::string::npos) << solved.out;
}

// What abguess-solve writes, abguess-eval and abguess play: the total the
// search proved is the total the strategy file plays.  Under other rules
// the file is refused.
TEST(Solver, WritesAStrategyThatTheOtherProgramsPlay) {
  const std::string path = ::testing::TempDir() + "abguess_strategy_3of4.txt";
  const std::vector<std::string> rules = {"--positions", "3", "--symbols", "4", "--repeats"};
  std::vector<std::string> solve = rules;
  for (const char* more : {"--objective", "guessed", "--out"}) solve.push_back(more);
  solve.push_back(path);
  const Finished solved = run(ABGUESS_SOLVE_BINARY, solve);
  ASSERT_EQ(solved.status, 0) << solved.err;
  // 13 is the length of "least total: ". The total runs from there to the next space.
  const std::size_t at = solved.out.find("least total: ");
  ASSERT_NE(at, std::string::npos) << solved.out;
  const std::string total = solved.out.substr(at + 13, solved.out.find(' ', at + 13) - at - 13);

  std::vector<std::string> evaluate = rules;
  evaluate.push_back("--strategy");
  evaluate.push_back(path);
  const Finished evaluated = run(ABGUESS_EVAL_BINARY, evaluate);
  EXPECT_EQ(evaluated.status, 0) << evaluated.err;
  EXPECT_NE(evaluated.out.find("mean if each code had to be guessed: "), std::string::npos) << evaluated.out;
  // The evaluator must report the same total that the solver proved, followed directly by the next
  // line.
  EXPECT_NE(evaluated.out.find("(" + total + " in all)\nnamed without"), std::string::npos) << evaluated.out;

  std::vector<std::string> play = evaluate;
  // Plays the file from 110 with answers typed up front. Only the first line is checked.
  for (const char* more : {"--first", "110", "--exit"}) play.push_back(more);
  const Finished played = run(ABGUESS_BINARY, play, "0 2\n1 0\n0 0\n3 0\n");
  EXPECT_TRUE(played.out.starts_with("Guess : 110.\n")) << played.out;

  // Without rules the evaluator assumes 4 positions of 10 symbols, so the file's rules do not
  // match.
  const Finished refused = run(ABGUESS_EVAL_BINARY, {"--strategy", path});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "abguess-eval: '" + path + "' is a strategy for 3 positions of 4 symbols with repeats, not 4 "
                         "positions of 10 symbols; give its rules; try --help\n");
  std::remove(path.c_str());
}

// Cut short by --time or by Ctrl-C, abguess-solve writes the best strategy
// it has, states its total with a proven lower bound and the gap, and the
// file plays that total.  --time with a task that has no use for it is a
// slip.
TEST(Solver, CutShortWritesTheBestStrategyFoundWithItsBound) {
  // The first run stops on --time 0.2, the second on an interrupt after 300 ms. Both use the
  // default rules.
  for (const bool by_interrupt : {false, true}) {
    const std::string path = ::testing::TempDir() + "abguess_strategy_cut_short.txt";
    std::vector<std::string> solve{"--objective", "guessed", "--out", path};
    if (!by_interrupt) {
      solve.push_back("--time");
      solve.push_back("0.2");
    }
    testing::ChildProcess solver(ABGUESS_SOLVE_BINARY, solve);
    if (by_interrupt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      solver.interrupt();
    }
    // Reads until the solver closes its output, so the whole report is in hand before the exit
    // status is taken.
    const std::string out = solver.read_all_output();
    ASSERT_EQ(solver.wait_for_exit(), 0) << out;
    const std::size_t at = out.find("best total found: ");
    ASSERT_NE(at, std::string::npos) << out;
    // 18 is the length of "best total found: ". std::stol stops at the first character that is not
    // a digit.
    const long total = std::stol(out.substr(at + 18));
    const std::size_t bound_at = out.find("proven lower bound: ");
    ASSERT_NE(bound_at, std::string::npos) << out;
    // 20 is the length of "proven lower bound: ".
    const long bound = std::stol(out.substr(bound_at + 20));
    // The bound may not exceed this total and the best total found may not fall below it, so the
    // two always bracket it.
    EXPECT_LE(bound, 26274);
    EXPECT_GE(total, 26274);
    std::string gap = "gap: ";
    gap += std::to_string(total - bound);
    // The gap printed must be exactly the total minus the bound, followed by " (".
    EXPECT_NE(out.find(gap + " ("), std::string::npos) << out;
    // The file written after the cut must play exactly the total the report stated.
    const Finished evaluated = run(ABGUESS_EVAL_BINARY, {"--strategy", path});
    std::string in_all = "(";
    in_all += std::to_string(total);
    EXPECT_NE(evaluated.out.find(in_all + " in all)"), std::string::npos) << evaluated.out;
    std::remove(path.c_str());
  }
  // Neither task searches, so giving it --time is refused.
  for (const std::vector<std::string>& slip : {std::vector<std::string>{"--par", "--time", "1"},
                                               std::vector<std::string>{"--early-positions", "x", "--time", "1"}}) {
    const Finished refused = run(ABGUESS_SOLVE_BINARY, slip);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.starts_with("abguess-solve: --time does nothing with ")) << refused.err;
  }
}

// A strategy for five positions is read as any other: played whole by
// abguess-eval, refused with its reason when cut off before a decision it
// needs, and when given for other rules.
TEST(Solver, AFivePositionStrategyIsPlayedOrRefusedWithItsReason) {
  // Five positions of two symbols with repeats give 32 codes, and 97 / 32 is 3.03125.
  const std::vector<std::string> rules = {"--positions", "5", "--symbols", "2", "--repeats"};
  std::vector<std::string> solve = rules;
  for (const char* more : {"--objective", "guessed", "--out", "-"}) solve.push_back(more);
  // With --out - the strategy goes to standard output, so the report with its total is read from
  // standard error.
  const Finished solved = run(ABGUESS_SOLVE_BINARY, solve);
  ASSERT_EQ(solved.status, 0) << solved.err;
  EXPECT_NE(solved.err.find("least total: 97 (mean 3.0312)"), std::string::npos) << solved.err;
  const std::string path = ::testing::TempDir() + "abguess_strategy_five.txt";
  // Writes the given text to the temporary file, then runs the evaluator on it under the given
  // rules.
  const auto evaluate = [&](const std::string& text, const std::vector<std::string>& given) {
    std::ofstream(path) << text;
    std::vector<std::string> arguments = given;
    arguments.push_back("--strategy");
    arguments.push_back(path);
    return run(ABGUESS_EVAL_BINARY, arguments);
  };
  const Finished played = evaluate(solved.out, rules);
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("(97 in all)"), std::string::npos) << played.out;
  // Cut off halfway, as a download stopped short.
  const std::string truncated = solved.out.substr(0, solved.out.rfind('\n', solved.out.size() / 2) + 1);
  const Finished broken = evaluate(truncated, rules);
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("is not a strategy abguess-solve wrote: no decision after "), std::string::npos)
      << broken.err;
  // The same file under three symbols is refused, and the message names both sets of rules.
  const Finished other = evaluate(solved.out, {"--positions", "5", "--symbols", "3", "--repeats"});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("is a strategy for 5 positions of 2 symbols with repeats, not 5 positions of 3 symbols"),
            std::string::npos)
      << other.err;
  std::remove(path.c_str());
}

// The strategy committed for 5 of 8 with repeats, the board game's 5-peg
// edition, plays the total its file states, under 5.50 a game, and
// abguess plays it with the letters players write.
TEST(Solver, TheFivePegStrategyPlaysTheTotalItStates) {
  const std::string path = ::testing::TempDir() + "abguess_five_of_eight.txt";
  // Unpacks the committed strategy into the temporary file through the shell. A failure of gzip
  // shows as a nonzero status.
  const Finished unpacked =
      run("/bin/sh", {"-c", "gzip -dc '" ABGUESS_DATA_DIR "/five_of_eight_repeats_guessed.txt.gz' > '" + path + "'"});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  std::ifstream file(path);
  std::string first_line, second_line;
  std::getline(file, first_line);
  std::getline(file, second_line);
  const std::size_t at = second_line.find("Total ");
  ASSERT_NE(at, std::string::npos) << second_line;
  // 6 is the length of "Total ". The total is read from the file's second line.
  const long total = std::stol(second_line.substr(at + 6));
  // 8^5 = 32768 codes, and 32768 × 5.50 = 180224, so this is the bound of 5.50 a game.
  EXPECT_LE(total, 180224);
  const std::vector<std::string> rules{"--positions", "5", "--symbols", "8", "--repeats", "--alphabet", "ABCDEFGH",
                                       "--strategy", path};
  const Finished evaluated = run(ABGUESS_EVAL_BINARY, rules);
  ASSERT_EQ(evaluated.status, 0) << evaluated.err;
  std::string in_all = "(";
  in_all += std::to_string(total);
  EXPECT_NE(evaluated.out.find("mean if each code had to be guessed: "), std::string::npos) << evaluated.out;
  EXPECT_NE(evaluated.out.find(in_all + " in all)\nnamed without"), std::string::npos) << evaluated.out;
  std::vector<std::string> play = rules;
  for (const char* more : {"--first", "AABBC", "--exit"}) play.push_back(more);
  // The answer "5 0" solves the game at AABBC, the first guess, after one guess.
  const Finished played = run(ABGUESS_BINARY, play, "5 0\n");
  EXPECT_TRUE(played.out.starts_with("Guess : AABBC.\n")) << played.out;
  EXPECT_NE(played.out.find("The Answer : AABBC. Guessed Times : 1."), std::string::npos) << played.out;
  std::remove(path.c_str());
}

// With --out - standard output holds the strategy file alone, the report
// going to standard error: what it writes, the programs read.  An empty
// file name, and a strategy from standard input (where abguess reads the
// answers), are usage errors.
TEST(Solver, WritesAStrategyToStandardOutputThatTheOtherProgramsRead) {
  const std::vector<std::string> rules = {"--positions", "3", "--symbols", "4", "--repeats"};
  std::vector<std::string> solve = rules;
  for (const char* more : {"--out", "-"}) solve.push_back(more);
  // No objective is given here, and the file's first line must still announce a strategy of least
  // total guesses.
  const Finished solved = run(ABGUESS_SOLVE_BINARY, solve);
  ASSERT_EQ(solved.status, 0) << solved.err;
  EXPECT_TRUE(solved.out.starts_with("# A strategy of least total guesses")) << solved.out;
  EXPECT_NE(solved.err.find("least total: "), std::string::npos) << solved.err;
  const std::string path = ::testing::TempDir() + "abguess_strategy_stdout.txt";
  // Stores the standard output alone as a file. The evaluator accepting it shows that no report
  // text was mixed in.
  std::ofstream(path) << solved.out;
  std::vector<std::string> evaluate = rules;
  evaluate.push_back("--strategy");
  evaluate.push_back(path);
  const Finished evaluated = run(ABGUESS_EVAL_BINARY, evaluate);
  EXPECT_EQ(evaluated.status, 0) << evaluated.err;
  std::remove(path.c_str());

  // Each row gives a program, its arguments and the exact refusal text. "--out=" tests the empty
  // value given in the joined form.
  for (const auto& [program, arguments, said] :
       std::vector<std::tuple<const char*, std::vector<std::string>, std::string>>{
           {ABGUESS_SOLVE_BINARY, {"--out", ""}, "abguess-solve: --out takes a file name, not ''; try --help\n"},
           {ABGUESS_SOLVE_BINARY, {"--out="}, "abguess-solve: --out takes a file name, not ''; try --help\n"},
           {ABGUESS_BINARY, {"--strategy", "-"},
            "abguess: --strategy takes a file name, not '-': standard input is where the answers are read; write the "
            "strategy to a file (abguess-solve --out FILE); try --help\n"}}) {
    const Finished refused = run(program, arguments);
    EXPECT_EQ(refused.status, 2) << said;
    EXPECT_EQ(refused.err, said);
  }
}

// Under rules with no optimal strategy built in, abguess-eval searches one
// at start: it plays the total abguess-solve proves.
TEST(Evaluator, SearchesTheOptimalStrategyOfOtherRulesAtStart) {
  // Three positions with the default symbols and the named objective. The evaluator below must
  // reach the same 3027.
  const Finished solved = run(ABGUESS_SOLVE_BINARY, {"--positions", "3", "--objective", "named"});
  ASSERT_EQ(solved.status, 0) << solved.err;
  EXPECT_NE(solved.out.find("least total: 3027 "), std::string::npos) << solved.out;
  const Finished evaluated = run(ABGUESS_EVAL_BINARY, {"--positions", "3", "--strategy", "optimal"});
  EXPECT_EQ(evaluated.status, 0) << evaluated.err;
  EXPECT_NE(evaluated.out.find("mean guesses shown: 4.2042 (3027 in all)"), std::string::npos) << evaluated.out;
  // Searching at start must print nothing to standard error.
  EXPECT_EQ(evaluated.err, "");
}

// The output file is opened before the search, and every failure to
// write says why.
TEST(Solver, OutputFailuresAreToldWithTheirReason) {
  // The directory does not exist, so the open fails before any search, and nothing is printed on
  // standard output.
  const Finished missing = run(ABGUESS_SOLVE_BINARY, {"--positions", "2", "--symbols", "4", "--out", "/nonexistent/x"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "abguess-solve: writing /nonexistent/x: " +
                             std::make_error_code(std::errc::no_such_file_or_directory).message() + "\n");
  const Finished full = run(ABGUESS_SOLVE_BINARY, {"--positions", "2", "--symbols", "4"}, "",
                            testing::Redirects{"", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "abguess-solve: cannot write to standard output: " +
                          std::make_error_code(std::errc::no_space_on_device).message() + "\n");
}

// Texts a new user meets: counts with their nouns, symbols that are
// letters called symbols, one code argument shown as one, and every line
// within 80 columns (the classic game's refusals are one line each, as
// they always were).
TEST(Texts, CountTheirNounsAndFitEightyColumns) {
  // True when no line of the text is longer than 80 characters, including when the text is empty.
  const auto lines_fit = [](const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.size() > 80) return false;
    }
    return true;
  };
  // One position and one thread test the singular nouns in the report and in the file header.
  const Finished one = run(ABGUESS_SOLVE_BINARY, {"--positions", "1", "--symbols", "2", "--threads", "1", "--out", "-"});
  EXPECT_NE(one.err.find("\nworst case: 1 guess\n"), std::string::npos) << one.err;
  EXPECT_NE(one.err.find(" on 1 thread\n"), std::string::npos) << one.err;
  EXPECT_NE(one.out.find("# Rules: 1 position, 2 symbols, no repeats.\n"), std::string::npos) << one.out;
  const Finished letters = run(ABGUESS_SOLVE_BINARY, {"--mastermind", "--alphabet", "RGBYOW"});
  // With an alphabet, the game line names the symbols and counts symbols rather than digits.
  EXPECT_TRUE(letters.out.starts_with("game: 4 of 6 symbols (RGBYOW) with repeats, 1296 codes;")) << letters.out;
  // One position is reported as "1 symbol", and the codes are drawn from 012.
  EXPECT_TRUE(run(ABGUESS_EVAL_BINARY, {"--positions", "1", "--symbols", "3"}).out.starts_with("rules: 1 symbol from 012, 3 codes\n"));
  const Finished help = run(ABGUESS_EVAL_BINARY, {"--help"});
  EXPECT_NE(help.out.find("Usage: abguess-eval [OPTIONS] [CODE]\n"), std::string::npos) << help.out;
  // 142 secrets share the worst case of the optimal strategy.
  const Finished worst = run(ABGUESS_EVAL_BINARY, {"--strategy", "optimal", "4567"});
  // The worst-case line lists the first of those secrets, and the rest are given as a count.
  EXPECT_NE(worst.out.find("worst (6 guesses): 0196 0286 "), std::string::npos) << worst.out;
  EXPECT_NE(worst.out.find(" and 122 more\n"), std::string::npos) << worst.out;
  // The long worst-case list must be wrapped to fit within 80 columns.
  EXPECT_TRUE(lines_fit(worst.out)) << worst.out;
  // "7 0" is refused as impossible, and "0 1" as contradicting. The impossible-answer message
  // wraps onto an indented second line.
  const Finished refused = run(ABGUESS_BINARY, {"--positions", "6", "--repeats", "--first", "000000"}, "7 0\n0 1\n");
  EXPECT_NE(refused.out.find("That answer is impossible: A and B are each 0 to 6, together at most 6, and 5A\n  1B cannot "
                             "happen.\n"),
            std::string::npos)
      << refused.out;
  EXPECT_NE(refused.out.find("No code gives 000000 the answer 0A1B; please check it and type it again.\n"),
            std::string::npos)
      << refused.out;
  const Finished classic = run(ABGUESS_BINARY, {"--first", "0123"}, "0 0\n4 1\n");
  // Under the classic rules, the impossible-answer refusal follows the prompt directly on one
  // line.
  EXPECT_NE(classic.out.find(std::string(PROMPT) + std::string(IMPOSSIBLE_ANSWER) + "\n"), std::string::npos) << classic.out;
}

// abguess-play's help offers no hint where there are none, and under
// repeats says what B counts.
TEST(Texts, PlayHelpSaysWhatThereIs) {
  // Six positions with repeats offer no hint. Help must still list give up, and must say what B
  // counts.
  const Finished large = run(ABGUESS_PLAY_BINARY, {"--positions", "6", "--repeats"}, "help\nquit\n");
  EXPECT_EQ(large.out.find("  hint "), std::string::npos) << large.out;
  EXPECT_NE(large.out.find("  give up  show the secret\n"), std::string::npos) << large.out;
  EXPECT_NE(large.out.find("the white pegs"), std::string::npos) << large.out;
  // Under the board game, help offers an exact hint, and give up shows more than the secret.
  const Finished board = run(ABGUESS_PLAY_BINARY, {"--mastermind"}, "help\nquit\n");
  EXPECT_NE(board.out.find("  hint     the best next guess, exactly\n"), std::string::npos) << board.out;
  EXPECT_NE(board.out.find("  give up  show the secret and the review\n"), std::string::npos) << board.out;
}

TEST(Evaluator, BadArgumentsExitWithStatusTwo) {
  // A repeated digit, --all together with a code, an unknown strategy and an unknown option must
  // each be refused with status 2 and no output.
  for (const auto& arguments : {std::vector<std::string>{"1123"}, std::vector<std::string>{"--all", "0123"},
                                std::vector<std::string>{"--strategy", "best"}, std::vector<std::string>{"--bogus"}}) {
    const Finished finished = run(ABGUESS_EVAL_BINARY, arguments);
    EXPECT_EQ(finished.status, 2) << arguments.front();
    EXPECT_EQ(finished.out, "") << arguments.front();
    EXPECT_TRUE(finished.err.ends_with("; try --help\n")) << finished.err;
  }
}

}  // namespace
}  // namespace abguess
