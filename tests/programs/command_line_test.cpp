// What every program says on its command line: usage errors in plain words,
// help within 80 columns, the same options where they mean the same thing.
// And the end of input at a real terminal, which pipes do not show.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "abguess_version.h"
#include "child_process.h"
#include "command_line.h"

namespace abguess {
namespace {

using testing::run;

struct UsageCase {
  const char* binary;
  std::vector<std::string> arguments;
  std::string message;
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, SayWhatIsWrongInPlainWords) {
  const UsageCase& c = GetParam();
  const testing::Finished finished = run(c.binary, c.arguments);
  EXPECT_EQ(finished.status, 2);
  EXPECT_EQ(finished.err, c.message + "; try --help\n");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UsageErrors,
    ::testing::Values(
        UsageCase{ABGUESS_BINARY, {"--seed", "-1"}, "abguess: --seed takes a whole number from 0 to 4294967295, not '-1'"},
        UsageCase{ABGUESS_BINARY, {"--seed", "4294967296"},
                  "abguess: --seed takes a whole number from 0 to 4294967295, not '4294967296'"},
        UsageCase{ABGUESS_BINARY, {"--first", "0123", "--first", "4567"},
                  "abguess: --first was given more than once; give it once"},
        UsageCase{ABGUESS_BINARY, {"--first"}, "abguess: --first needs a value: four different digits such as 0123"},
        UsageCase{ABGUESS_BINARY, {"--first", "1123"}, "abguess: --first takes four different digits such as 0123, not '1123'"},
        UsageCase{ABGUESS_BINARY, {"--strategy", "best"}, "abguess: --strategy takes classic or optimal, not 'best'"},
        UsageCase{ABGUESS_BINARY, {"--bogus"}, "abguess: there is no option --bogus"},
        UsageCase{ABGUESS_BINARY, {"extra"}, "abguess: no arguments are taken, but 'extra' was given"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--first", "0123", "4567"}, "abguess-eval: give the first guess once, as FIRST or --first"},
        UsageCase{ABGUESS_EVAL_BINARY, {"--all", "--first", "0123"},
                  "abguess-eval: --all plays every first guess; give no first guess with it"},
        UsageCase{ABGUESS_HINT_BINARY, {"--list", "x"}, "abguess-hint: --list takes a whole number from 0 to 5040, not 'x'"},
        UsageCase{ABGUESS_PLAY_BINARY, {"--secret", "99"}, "abguess-play: --secret takes four different digits such as 0123, not '99'"},
        UsageCase{ABGUESS_SOLVE_BINARY, {"--threads", "0"}, "abguess-solve: --threads takes a whole number from 1 to 64, not '0'"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

class EveryProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryProgram, HelpFitsEightyColumnsAndVersionIsGiven) {
  const testing::Finished help = run(GetParam(), {"--help"});
  EXPECT_EQ(help.status, 0);
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
  const testing::Finished version = run(GetParam(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.ends_with(std::string(" ") + ABGUESS_VERSION + "\n")) << version.out;
}

INSTANTIATE_TEST_SUITE_P(All, EveryProgram,
                         ::testing::Values(ABGUESS_BINARY, ABGUESS_EVAL_BINARY, ABGUESS_HINT_BINARY, ABGUESS_PLAY_BINARY,
                                           ABGUESS_SOLVE_BINARY),
                         [](const auto& info) { return "Program" + std::to_string(info.index); });

TEST(WrapWords, BreaksOnlyAtBlanks) {
  const std::vector<std::string> lines = wrap_words("one two three four five", 9, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "  three", "  four", "  five"}));
  EXPECT_EQ(wrap_words("unbreakableword", 5), (std::vector<std::string>{"unbreakableword"}));
}

// abguess on a pseudo-terminal: standard input and output are the terminal,
// standard error a pipe.
class AtATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      dup2(errors[1], 2);
      close(errors[0]);
      execl(ABGUESS_BINARY, ABGUESS_BINARY, "--first", "0123", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(errors[1]);
    errors_ = errors[0];
  }
  void TearDown() override {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(errors_);
  }

  // Reads what the terminal shows until it holds `text`.
  bool wait_for(const std::string& text) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown_.find(text) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
      char buffer[256];
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(master_, &ready);
      timeval wait{0, 100000};
      if (select(master_ + 1, &ready, nullptr, nullptr, &wait) > 0) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) shown_.append(buffer, static_cast<std::size_t>(got));
      }
    }
    return shown_.find(text) != std::string::npos;
  }

  void type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

  // The exit status, or -1 if the program is still running after `limit`.
  int exit_status(std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < give_up) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // What the program wrote to standard error, once it has exited.
  std::string errors() {
    std::string text;
    if (!reaped_) return text;
    char buffer[256];
    for (ssize_t got; (got = read(errors_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }

  char end_of_file_key() {
    termios settings{};
    tcgetattr(master_, &settings);
    return static_cast<char>(settings.c_cc[VEOF]);
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int errors_ = -1;
  bool reaped_ = false;
  std::string shown_;
};

TEST_F(AtATerminal, OneCtrlDEndsTheGame) {
  ASSERT_TRUE(wait_for("Enter the results ( ?A ?B ) : "));
  type(std::string(1, end_of_file_key()));
  EXPECT_EQ(exit_status(std::chrono::seconds(10)), 1);
  EXPECT_EQ(errors(), "Input ended before the code was found.\n");
}

TEST_F(AtATerminal, CtrlDAfterPartOfAnAnswerEndsTheGameToo) {
  ASSERT_TRUE(wait_for("Enter the results ( ?A ?B ) : "));
  type("1" + std::string(1, end_of_file_key()));
  EXPECT_EQ(exit_status(std::chrono::seconds(10)), 1);
  EXPECT_EQ(errors(), "Input ended before the code was found.\n");
}

TEST_F(AtATerminal, AnswersTypedLineByLineStillPlay) {
  ASSERT_TRUE(wait_for("Enter the results ( ?A ?B ) : "));
  type("0 0\n");
  ASSERT_TRUE(wait_for("Guess : 4567."));
  type(std::string(1, end_of_file_key()));
  EXPECT_EQ(exit_status(std::chrono::seconds(10)), 1);
}

}  // namespace
}  // namespace abguess
