// abguess-eval: plays the solver against every secret and reports how many
// guesses it needs.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "code.h"
#include "command_line.h"
#include "strategies.h"
#include "evaluation.h"
#include "store.h"

namespace {

using abguess::Code;
using abguess::StrategyResult;
using Clock = std::chrono::steady_clock;

// Exit status that finish_writing returns when standard output could not be written; the help
// footer lists it as 1.
constexpr int OUTPUT_ERROR = 1;
// First guess played when none is given; main replaces it only after parse_code accepts the given
// text.
constexpr Code DEFAULT_FIRST_GUESS = 123;
// Caps how many of the worst secrets evaluate_one lists one by one; the rest are reported only as
// a count.
constexpr int WORST_SECRETS_SHOWN = 20;

// Measured on the steady clock, so changes to the system time do not distort the elapsed seconds.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Prints how many secrets took each guess count from 1 up, then the totals and both means over
// result.games().
void print_distribution(const StrategyResult& result) {
  std::printf("guesses shown, secrets:\n");
  // Starts at 1, so element 0 of secrets_by_guesses is never printed.
  for (std::size_t guesses = 1; guesses < result.secrets_by_guesses.size(); ++guesses) {
    std::printf("%zu %lld\n", guesses, static_cast<long long>(result.secrets_by_guesses[guesses]));
  }
  // Converted to double once so both means below divide in floating point rather than in integers.
  const double games = static_cast<double>(result.games());
  std::printf("games: %lld\n", static_cast<long long>(result.games()));
  std::printf("mean guesses shown: %.4f (%lld in all)\n",
              static_cast<double>(result.guesses_shown()) / games,
              static_cast<long long>(result.guesses_shown()));
  std::printf("mean if each code had to be guessed: %.4f (%lld in all)\n",
              static_cast<double>(result.guesses_with_final()) / games,
              static_cast<long long>(result.guesses_with_final()));
  std::printf("named without being guessed: %lld\n", static_cast<long long>(result.announced_unseen));
}

// Plays one first guess against every secret, then prints the distribution, the worst secrets and
// the time taken. It returns 0 whatever was printed, leaving write failures to finish_writing in
// main.
int evaluate_one(Code first, const std::string& strategy_name) {
  // The timer starts before make_strategy, so building the strategy counts in the reported time.
  const auto start = Clock::now();
  const auto strategy = abguess::make_strategy(strategy_name);
  const StrategyResult result = abguess::evaluate_first_guess(first, *strategy);
  const double elapsed = seconds_since(start);

  std::printf("strategy: %s\nfirst guess: %s\n", strategy_name.c_str(), abguess::code_text(first).data());
  print_distribution(result);
  std::printf("worst (%d guesses):", result.most_guesses());
  // Example: with 35 worst secrets, 20 are printed followed by "and 15 more"; with 7, all 7 are
  // printed and nothing follows.
  const int shown = std::min<int>(WORST_SECRETS_SHOWN, static_cast<int>(result.worst_secrets.size()));
  for (int i = 0; i < shown; ++i) std::printf(" %s", abguess::code_text(result.worst_secrets[i]).data());
  if (static_cast<int>(result.worst_secrets.size()) > shown) {
    std::printf(" and %zu more", result.worst_secrets.size() - shown);
  }
  std::printf("\ntime: %.3f s\n", elapsed);
  return 0;
}

// One row of the ranking built in evaluate_all: a first guess and its two guess totals, sorted by
// with_final and then by shown.
struct FirstGuessTotal {
  Code first = 0;
  std::int64_t with_final = 0;
  std::int64_t shown = 0;
};

// The carriage return rewrites the same stderr line each time, and the trailing spaces cover
// leftovers of a longer earlier line. The estimate extrapolates the mean time per finished first
// guess: 10 of 100 done after 5 s gives 5 * 90 / 10 = 45 s left.
void report_progress(int done, int total, Clock::time_point start) {
  const double elapsed = seconds_since(start);
  // Nothing can be said of the time left before the first guess is done.
  if (done == 0) {
    std::fprintf(stderr, "\r%d / %d first guesses, %.1f s elapsed   ", done, total, elapsed);
  } else {
    std::fprintf(stderr, "\r%d / %d first guesses, %.1f s elapsed, about %.0f s left   ", done, total,
                 elapsed, elapsed * (total - done) / done);
  }
  std::fflush(stderr);
}

int evaluate_all(const std::string& strategy_name) {
  const auto start = Clock::now();
  abguess::Store full;
  abguess::reset(full);
  // Every slot from 0 to total - 1 of full.l is evaluated once as a first guess.
  const int total = full.ln;

  // Sized before the threads start, so each worker writes only the slots it claims and the vector
  // is never resized while they run.
  std::vector<StrategyResult> results(total);
  // Each fetch-and-increment of next hands one slot to exactly one worker; done counts finished
  // slots for the progress line only.
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  // hardware_concurrency may report 0 when unknown, so at least one worker is always started.
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&]() {
      // Each worker calls make_strategy itself instead of sharing one strategy object across
      // threads.
      const auto strategy = abguess::make_strategy(strategy_name);
      for (int slot = next++; slot < total; slot = next++) {
        results[slot] = abguess::evaluate_first_guess(full.l[slot], *strategy);
        ++done;
      }
    });
  }
  // Progress is drawn only when stderr is a terminal, so redirected logs get no carriage-return
  // lines.
  const bool show_progress = isatty(STDERR_FILENO) != 0;
  // The main thread only polls, four times a second, and evaluates nothing itself.
  while (show_progress && done.load() < total) {
    report_progress(done.load(), total, start);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  // Joining after the polling loop means that when progress is off, the main thread simply waits
  // here.
  for (auto& thread : threads) thread.join();
  if (show_progress) {
    // Drawn once more after every thread has joined, so the last line shows total of total.
    report_progress(total, total, start);
    std::fputc('\n', stderr);
  }

  StrategyResult combined;
  std::vector<FirstGuessTotal> totals;
  // Combined in slot order after all threads have joined, so the report does not depend on which
  // worker finished first.
  for (int slot = 0; slot < total; ++slot) {
    combined.add_distribution(results[slot]);
    totals.push_back({full.l[slot], results[slot].guesses_with_final(), results[slot].guesses_shown()});
  }
  // Best first: fewest guesses counting the final one, then fewest shown.
  std::stable_sort(totals.begin(), totals.end(), [](const auto& x, const auto& y) {
    // Because the sort is stable, first guesses tied on both totals keep slot order, so the best
    // and worst shown are the same on every run.
    return x.with_final != y.with_final ? x.with_final < y.with_final : x.shown < y.shown;
  });

  std::printf("strategy: %s\nevery first guess (%d), every secret:\n", strategy_name.c_str(), total);
  print_distribution(combined);
  // The mean divides one first guess's with_final total by CODE_COUNT, giving guesses per secret
  // for that first guess.
  const auto print_first = [](const char* label, const FirstGuessTotal& t) {
    std::printf("%s first guess: %s, %lld guesses counting the final one (%.4f), %lld shown\n",
                label, abguess::code_text(t.first).data(), static_cast<long long>(t.with_final),
                static_cast<double>(t.with_final) / abguess::CODE_COUNT,
                static_cast<long long>(t.shown));
  };
  // totals holds one row per slot, so front and back exist whenever total is positive.
  print_first("best", totals.front());
  print_first("worst", totals.back());
  std::printf("time: %.1f s on %u threads\n", seconds_since(start), workers);
  return 0;
}


// Everything is printed with stdio: a failed write (a full disk, a closed
// pipe) shows in the stream's error flag, checked once at the end.
int finish_writing(int status) {
  // The flush pushes out the last buffered output, so a failure there also sets the error flag
  // that ferror reads along with any earlier failed write.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "abguess-eval: cannot write to standard output: %s\n", std::strerror(errno));
    return OUTPUT_ERROR;
  }
  return status;
}

}  // namespace

// Options are parsed, then checked against each other, and only then is a single evaluation or the
// full one run.
int main(int argc, char** argv) {
  abguess::CommandLine command_line(
      "abguess-eval",
      "Plays a strategy with honest answers against all 5040 secrets and counts the guesses: from the first "
      "guess 0123, from another (--first, or as a plain argument), or from every first guess (--all).",
      "Exit status: 0 done, 1 the report could not be written, 2 usage error.", ABGUESS_VERSION);
  CLI::App& app = command_line.app();
  std::string first_text;
  std::string first_option;
  bool all = false;
  std::string strategy_name = "classic";
  app.add_option("FIRST", first_text, "the first guess, as --first gives it")->type_name("CODE");
  app.add_option("--first", first_option, "the first guess, four different digits such as 0123 (default 0123)")
      ->type_name("CODE");
  command_line.expect("--first", "four different digits such as 0123");
  app.add_flag("--all", all, "play from every first guess, on all cores");
  app.add_option("--strategy", strategy_name,
                 "classic (default): the guess chooser; optimal: the strategy of fewest guesses shown")
      ->check(CLI::IsMember(abguess::strategy_names()))
      ->type_name("classic|optimal");
  command_line.expect("--strategy", "classic or optimal");
  command_line.arguments("a first guess of four different digits");
  // A returned status means exit now: help or version printed, or a usage error reported; nullopt
  // means go on.
  if (const auto status = command_line.parse(argc, argv)) return *status;

  const auto usage_error = [](const std::string& what) {
    std::fprintf(stderr, "abguess-eval: %s; try --help\n", what.c_str());
    return abguess::EXIT_USAGE;
  };
  // The first guess may come as the positional FIRST or as --first, but not as both.
  if (!first_text.empty() && !first_option.empty()) return usage_error("give the first guess once, as FIRST or --first");
  const std::string given = first_option.empty() ? first_text : first_option;
  // --all plays every first guess, so any given first guess conflicts with it.
  if (all && !given.empty()) return usage_error("--all plays every first guess; give no first guess with it");
  Code first = DEFAULT_FIRST_GUESS;
  if (!given.empty()) {
    const auto parsed = abguess::parse_code(given);
    if (!parsed) return usage_error("the first guess is four different digits such as 0123, not '" + given + "'");
    first = *parsed;
  }
  // Both evaluations pass through finish_writing, so a failed write replaces their status with
  // OUTPUT_ERROR.
  return finish_writing(all ? evaluate_all(strategy_name) : evaluate_one(first, strategy_name));
}
