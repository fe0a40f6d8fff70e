// abguess: you think of four different digits, it guesses them.
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <unistd.h>

#include "code.h"
#include "command_line.h"
#include "console.h"
#include "game.h"
#include "strategies.h"
#include "random.h"
#include "store.h"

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
  std::string strategy = "classic";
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

int first_guess_slot(const Options& options, const abguess::Store& full) {
  if (options.first) return abguess::find_slot(full, *options.first);
  const auto seed = options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr));
  abguess::DrawGenerator generator(seed);
  const int r1 = generator.draw();
  const int r2 = generator.draw();
  return abguess::first_guess_slot(r1, r2, full.ln);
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
  app.add_option("--strategy", options.strategy,
                 "classic: the guess chooser, which guesses only codes still possible (default); optimal: a "
                 "strategy proven to need the fewest guesses shown in all, which may guess a code already "
                 "ruled out when that splits the codes left better")
      ->check(CLI::IsMember(abguess::strategy_names()))
      ->type_name("classic|optimal");
  command_line.expect("--strategy", "classic or optimal");
  app.add_flag("--verbose", options.verbose,
               "after each answer, say how many codes are left, and when a guess cannot be the code");
  app.add_flag("--exit", options.exit_when_solved, "exit with status 0 after naming the code");
  command_line.add_rules();
  if (const auto status = command_line.parse(argc, argv)) return *status;
  if (const auto problem = abguess::strategy_problem(options.strategy, command_line.rules())) {
    return command_line.usage_failure(*problem);
  }

  abguess::Console console;

  const auto strategy = abguess::make_strategy(options.strategy);
  const auto game = std::make_unique<abguess::Game>(console.in, console.out, std::cerr, *strategy,
                                                    abguess::GameOptions{options.verbose, command_line.notation()});
  abguess::Store full;
  abguess::reset(full, command_line.rules());
  switch (game->AI(first_guess_slot(options, full))) {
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
