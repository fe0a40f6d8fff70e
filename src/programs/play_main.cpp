// abguess-play: the program holds the secret, you guess it.
#include <cstdint>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "analysis/adversary.h"
#include "analysis/analysis.h"
#include "core/code.h"
#include "programs/command_line.h"
#include "dialogue/console.h"
#include "core/parallel.h"
#include "dialogue/play_dialogue.h"
#include "solver/random.h"
#include "analysis/rows.h"
#include "search/search_game.h"

namespace {

constexpr int EXIT_DONE = 0;
// The status whenever a game was left unfinished.
constexpr int EXIT_UNFINISHED = 1;  // also: reading or writing failed

// The par is stated here as the adversary's search found it
// (abguess-solve --par); the tests search it again.
const std::string DESCRIPTION =
    "Guess the program's secret of four different digits (0123 counts): each guess is answered with A, the "
    "digits right and in the right place, and B, those right but elsewhere. Ask for an exact hint at any "
    "time; after each game a review shows what each of your guesses cost against the best one. With --evil "
    "the program fixes no secret: each answer keeps as many codes possible as it can (never a false one), "
    "and the par of the whole game, the fewest guesses that surely finish against it, is " +
    std::to_string(abguess::WHOLE_GAME_PAR) + ".";

constexpr const char* EXIT_STATUSES =
    "Exit status: 0 the player quit, or input ended between games, or --help or --version; 1 input ended "
    "in the middle of a game, or reading or writing failed; 2 usage error.";

// Defaults match the help text: objective guessed, 2 seconds per search, one thread per core, and
// no guess limit unless --max-guesses is given.
struct Options {
  std::optional<abguess::Code> secret;
  std::optional<std::uint32_t> seed;
  abguess::Objective objective = abguess::Objective::Guessed;
  double seconds = abguess::DEFAULT_SEARCH_SECONDS;
  int threads = abguess::available_cores();
  bool evil = false;
  bool no_review = false;
  std::optional<int> max_guesses;  // guesses a game allows
};

// The adversary holds no secret and counts pars, the guesses that surely
// finish: a secret or an objective given with it would be silently
// ignored, so they are refused.
std::optional<std::string> ignored_with_evil(const Options& options, const CLI::App& app) {
  // Without --evil there is nothing to check: --secret and --objective both take effect.
  if (!options.evil) return std::nullopt;
  if (options.secret) return "--secret does nothing with --evil, which fixes no secret; leave one out";
  // The objective's default cannot be told apart from an explicit --objective guessed, so
  // app.count is used to see whether the option was given.
  if (app.count("--objective") > 0) {
    return "--objective does nothing with --evil, which counts the guesses that surely finish; leave one out";
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  abguess::CommandLine command_line("abguess-play", DESCRIPTION, EXIT_STATUSES);
  CLI::App& app = command_line.app();
  command_line.add_code("--secret", options.secret,
                        "the secret of the first game, a code such as 0123 (default: drawn at random)");
  command_line.add_seed(options.seed,
                        "seed for drawing secrets (default: the clock); the same seed draws the same secrets");
  app.add_flag("--evil", options.evil,
               "fix no secret: answer each guess so as to keep the most codes possible, truthfully");
  command_line.add_objective(options.objective,
                             "what the hints and the review count: guessed, every guess until 4A 0B (default); "
                             "named, until one code is left");
  command_line.add_max_guesses(options.max_guesses,
                               "a game allows N guesses (1 to 20): the hints count only strategies that find every "
                               "code within them, no guess is taken back, and the review names the guess that lost "
                               "that guarantee");
  command_line.add_seconds(options.seconds,
                           "seconds for each search of a hint or the review (default 2); past it a figure is "
                           "shown with its proven bound");
  command_line.add_threads(options.threads);
  app.add_flag("--no-review", options.no_review, "no review after a game");
  command_line.add_rules();
  if (const auto status = command_line.parse(argc, argv)) return *status;
  // Checked after parsing, once the option values and counts are known.
  if (const auto slip = ignored_with_evil(options, app)) return command_line.usage_failure(*slip);
  const abguess::Notation& notation = command_line.notation();
  // Rules too large for the exact search are played all the same, without
  // hints and the review.
  const auto too_large = abguess::search_limit_problem(notation.rules());
  const abguess::CodeSpace& space = abguess::code_space(notation.rules());

  // The clock is the seed unless --seed is given; one generator draws every game's secret, so the
  // same seed repeats the same sequence of secrets.
  abguess::DrawGenerator generator(options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr)));
  std::optional<abguess::Code> first_secret = options.secret;
  // The first call returns --secret if it was given and clears it, so each later game draws:
  // draw_below gives an index below space.size(), and code_at turns it into a code.
  const auto draw_secret = [&generator, &first_secret, &space]() {
    if (first_secret) {
      const abguess::Code secret = *first_secret;
      first_secret.reset();
      return secret;
    }
    return space.code_at(abguess::draw_below(generator, space.size()));
  };

  return command_line.guarded("playing", [&]() {
    // Built inside guarded so that an exception while constructing the analyses is reported rather
    // than ending the program unexplained.
    std::optional<abguess::Analysis> analysis;
    std::optional<abguess::Analysis> review_analysis;  // under a limit: best play with none
    std::optional<abguess::ParSearch> pars;
    // With rules too large for the search, no analysis or par search is built, and the dialogue
    // below goes without hints and the review.
    if (!too_large) {
      analysis.emplace(options.objective, notation.rules(), options.threads, options.max_guesses);
      if (options.max_guesses) review_analysis.emplace(options.objective, notation.rules(), options.threads);
      pars.emplace(true, notation.rules());
    }
    abguess::Console console;
    abguess::TerminalWaitNotice notice;
    const auto editor = abguess::terminal_line_source();
    // The review is on unless --no-review is given; the seconds are turned into a duration once,
    // for every hint and review.
    const abguess::PlayOptions play_options{options.evil, !options.no_review,
                                            abguess::seconds_to_duration(options.seconds), notation,
                                            options.max_guesses};
    try {
      std::optional<abguess::PlayDialogue> dialogue;
      if (too_large) {
        dialogue.emplace(console.in, console.out, draw_secret, play_options, *too_large, &notice, editor.get());
      } else {
        dialogue.emplace(console.in, console.out, *analysis, *pars, draw_secret, play_options, &notice, editor.get());
        // The review is given the analysis without a guess limit only when a limit was set.
        if (review_analysis) dialogue->review_with(*review_analysis);
      }
      // Only a game left unfinished gives 1; quitting or input ending between games gives 0.
      return dialogue->run() == abguess::PlayEnd::MidGame ? EXIT_UNFINISHED : EXIT_DONE;
    } catch (const std::system_error& failure) {
      std::cerr << "abguess-play: " << failure.what() << '\n';
      return EXIT_UNFINISHED;
    }
  });
}
