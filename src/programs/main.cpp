// abguess: you think of four different digits, it guesses them.
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/code.h"
#include "programs/command_line.h"
#include "dialogue/console.h"
#include "dialogue/game.h"
#include "solver/strategies.h"
#include "solver/random.h"
#include "core/store.h"

namespace {

constexpr int EXIT_SOLVED = 0;
constexpr int EXIT_FAILED = 1;

constexpr const char* DESCRIPTION =
    "Think of four different digits (0123 counts). abguess shows a guess; answer with A, the digits "
    "right and in the right place, then B, the digits right but elsewhere (such as 1 2 or 1A2B). "
    "Type undo to take back your last answer. After naming your code it stays open until you end it, "
    "unless --exit is given.";

constexpr const char* EXIT_STATUSES =
    "Exit status: 0 solved (with --exit), or --help or --version; 1 input ended before the code was "
    "found, or reading or writing failed; 2 usage error.";

struct Options {
  std::optional<abguess::Code> first;
  std::optional<std::uint32_t> seed;
  bool verbose = false;
  bool exit_when_solved = false;
};

// After the result line the program stays, silent and blocked, until it is
// ended from outside: it waits on a condition that never comes true, which
// uses no CPU.
constexpr const char* AFTER_THE_RESULT = "Ctrl-C ends abguess; --exit ends it by itself.";

[[noreturn]] void idle_forever() {
  std::mutex mutex;
  std::condition_variable never_signalled;
  std::unique_lock lock(mutex);
  for (;;) never_signalled.wait(lock);
}

// The slot of the first guess: the one given, or one drawn among the codes
// the strategy plays from (every code, but for a tree written under rules
// with repeats: the codes shaped like its own first guess).
int first_guess_slot(const Options& options, const abguess::Store& full, const abguess::Strategy& strategy) {
  if (options.first) return abguess::find_slot(full, *options.first);
  const auto seed = options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr));
  return abguess::drawn_first_slot(seed, full, strategy);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  abguess::CommandLine command_line("abguess", DESCRIPTION, EXIT_STATUSES);
  CLI::App& app = command_line.app();
  command_line.add_code("--first", options.first,
                        "the first guess, a code such as 0123 (default: drawn at random)");
  command_line.add_seed(options.seed,
                        "seed for drawing the first guess (default: the clock); the same seed draws the same first "
                        "guess");
  command_line.add_strategy(
      "classic: the guess chooser, which guesses only codes still possible (default); optimal: a strategy proven "
      "to need the fewest guesses shown in all, which may guess a code already ruled out when that splits the "
      "codes left better (built in for the classic rules and --mastermind); or a FILE written by abguess-solve "
      "--out for the same rules");
  app.add_flag("--verbose", options.verbose,
               "after each answer, say how many codes are left, and when a guess cannot be the code");
  app.add_flag("--exit", options.exit_when_solved, "exit with status 0 after naming the code");
  command_line.add_rules();
  if (const auto status = command_line.parse(argc, argv)) return *status;
  if (const auto status = command_line.search_strategy_if_needed()) return *status;
  const auto strategy = abguess::make_strategy(command_line.strategy());
  if (options.first && !strategy->plays_from(*options.first)) {
    return command_line.usage_failure("this strategy plays from first guesses shaped like " +
                                      command_line.notation().text(*strategy->own_first_guess()) + ", not " +
                                      command_line.notation().text(*options.first));
  }

  abguess::Console console;

  const auto game = std::make_unique<abguess::Game>(console.in, console.out, std::cerr, *strategy,
                                                    abguess::GameOptions{options.verbose, command_line.notation()});
  abguess::Store full;
  abguess::reset(full, command_line.rules());
  switch (game->AI(first_guess_slot(options, full, *strategy))) {
    case abguess::GameEnd::Solved:
      if (options.exit_when_solved) return EXIT_SOLVED;
      // Standard output stays exactly the game's; a person at a terminal
      // is told how to leave.
      if (isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0) std::cerr << AFTER_THE_RESULT << '\n' << std::flush;
      idle_forever();
    case abguess::GameEnd::InputEnded:
    case abguess::GameEnd::Failed:
      break;
  }
  return EXIT_FAILED;
}
