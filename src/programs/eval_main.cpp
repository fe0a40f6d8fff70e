// abguess-eval: plays the solver against every secret and reports how many
// guesses it needs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/code.h"
#include "programs/command_line.h"
#include "solver/evaluation.h"
#include "core/notation.h"
#include "core/parallel.h"
#include "core/store.h"
#include "solver/strategies.h"

namespace {

using abguess::Code;
using abguess::StrategyResult;
using Clock = std::chrono::steady_clock;

// The smallest code whose symbols are all different (0123 in the classic
// game), or, where there is none, the smallest code.
Code default_first_guess(const abguess::Rules& rules) {
  // Builds rules with the same positions and symbols but repeats turned off, so that the first
  // code they list has all its symbols different.
  const abguess::Rules different{rules.positions, rules.symbols, false};
  // When rules_problem finds a problem with those no-repeat rules, the first code listed under the
  // given rules is used instead.
  if (abguess::rules_problem(different)) return abguess::all_codes(rules).front();
  return abguess::all_codes(different).front();
}
// Caps how many of the worst secrets are named; the remainder is summed up as "and N more".
constexpr int WORST_SECRETS_SHOWN = 20;

// Measures on the steady clock, so a change to the wall clock cannot make a run look shorter or
// negative.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void print_distribution(const StrategyResult& result) {
  const abguess::GuessTally& tally = result.tally;
  std::printf("guesses shown, secrets:\n");
  // Starts at index 1, since secrets_by_guesses is indexed by guess count; one line is printed for
  // each count up to the vector's last index.
  for (std::size_t guesses = 1; guesses < tally.secrets_by_guesses.size(); ++guesses) {
    std::printf("%zu %lld\n", guesses, static_cast<long long>(tally.secrets_by_guesses[guesses]));
  }
  // Taken as a double so that each mean below is a floating-point division rather than a
  // truncating integer one.
  const double games = static_cast<double>(tally.games());
  std::printf("games: %lld\n", static_cast<long long>(tally.games()));
  std::printf("mean guesses shown: %.4f (%lld in all)\n", static_cast<double>(tally.guesses()) / games,
              static_cast<long long>(tally.guesses()));
  // Uses guesses_with_final, which the first mean's total from tally.guesses() does not count; the
  // two totals appear side by side with their means.
  std::printf("mean if each code had to be guessed: %.4f (%lld in all)\n",
              static_cast<double>(result.guesses_with_final()) / games,
              static_cast<long long>(result.guesses_with_final()));
  std::printf("named without being guessed: %lld\n", static_cast<long long>(result.announced_unseen));
}

// "rules: 4 symbols from 123456, 1296 codes" for any rules but the classic
// ones, whose report stays as it always was.
void print_rules(const abguess::Notation& notation) {
  if (notation.rules().is_classic()) return;
  std::printf("rules: %s, %d codes\n", notation.kind().c_str(), notation.rules().code_count());
}

// Times everything from building the strategy to the end of the evaluation. It always returns 0; a
// failed write is caught afterwards by finish_writing in main.
int evaluate_one(Code first, const abguess::StrategyChoice& choice, const abguess::Notation& notation) {
  const auto start = Clock::now();
  const auto strategy = abguess::make_strategy(choice);
  const StrategyResult result = abguess::evaluate_first_guess(first, *strategy, notation.rules());
  const double elapsed = seconds_since(start);

  print_rules(notation);
  std::printf("strategy: %s\nfirst guess: %s\n", choice.name.c_str(), notation.text(first).c_str());
  print_distribution(result);
  // Within 80 columns, whatever the length of the codes.
  std::string worst = "worst (" + abguess::counted(result.tally.worst(), "guess", "guesses") + "):";
  // With 27 worst secrets, shown is min(20, 27) = 20: twenty are listed, then "and 7 more".
  const int shown = std::min<int>(WORST_SECRETS_SHOWN, static_cast<int>(result.worst_secrets.size()));
  for (int i = 0; i < shown; ++i) worst += " " + notation.text(result.worst_secrets[i]);
  if (static_cast<int>(result.worst_secrets.size()) > shown) {
    worst += " and " + std::to_string(result.worst_secrets.size() - shown) + " more";
  }
  for (const std::string& line : abguess::fit_to_screen(worst)) std::printf("%s\n", line.c_str());
  std::printf("time: %.3f s\n", elapsed);
  return 0;
}

struct FirstGuessTotal {
  Code first = 0;
  std::int64_t with_final = 0;
  std::int64_t shown = 0;
};

// Writes to standard error with a carriage return so that each report overwrites the last; the
// trailing spaces blank out what is left of a longer earlier line.
void report_progress(int done, int total, Clock::time_point start) {
  const double elapsed = seconds_since(start);
  // Nothing can be said of the time left before the first guess is done.
  if (done == 0) {
    std::fprintf(stderr, "\r%d / %d first guesses, %.1f s elapsed   ", done, total, elapsed);
  } else {
    // Estimates linearly from the rate so far: 10 s for 100 of 5040 first guesses gives 10 × 4940
    // / 100 = 494 s left.
    std::fprintf(stderr, "\r%d / %d first guesses, %.1f s elapsed, about %.0f s left   ", done, total,
                 elapsed, elapsed * (total - done) / done);
  }
  std::fflush(stderr);
}

int evaluate_all(const abguess::StrategyChoice& choice, const abguess::Notation& notation) {
  const auto start = Clock::now();
  abguess::Store full;
  // Fills the store with every code of the rules; full.l[0] to full.l[ln - 1] are the codes this
  // loop walks.
  abguess::reset(full, notation.rules());
  // Every first guess the strategy plays from: every code, but for a tree
  // written under rules with repeats, the codes shaped like its own.
  const auto strategy = abguess::make_strategy(choice);
  std::vector<Code> firsts;
  for (int slot = 0; slot < full.ln; ++slot) {
    // Keeps only the codes plays_from accepts, so a tree is never evaluated from a first guess it
    // cannot play.
    if (strategy->plays_from(full.l[slot])) firsts.push_back(full.l[slot]);
  }
  const int total = static_cast<int>(firsts.size());

  const int workers = abguess::available_cores();
  std::function<void(int)> tick;
  // Progress is shown only when standard error is a terminal; otherwise tick stays empty and is
  // passed on as it is.
  if (isatty(STDERR_FILENO) != 0) tick = [total, start](int done) { report_progress(done, total, start); };
  // Passes a factory that makes a new strategy from choice on each call, instead of handing over
  // the strategy built above.
  const std::vector<StrategyResult> results = abguess::evaluate_first_guesses(
      firsts, [&choice]() { return abguess::make_strategy(choice); }, workers, tick,
      notation.rules());
  // Ends the progress line so that the report starts on a fresh line.
  if (tick) std::fputc('\n', stderr);

  StrategyResult combined;
  std::vector<FirstGuessTotal> totals;
  // Relies on results[slot] belonging to firsts[slot], the order in which the first guesses were
  // passed in.
  for (int slot = 0; slot < total; ++slot) {
    combined.add(results[slot]);
    totals.push_back({firsts[slot], results[slot].guesses_with_final(), results[slot].tally.guesses()});
  }
  // Best first: fewest guesses counting the final one, then fewest shown.
  std::stable_sort(totals.begin(), totals.end(), [](const auto& x, const auto& y) {
    return x.with_final != y.with_final ? x.with_final < y.with_final : x.shown < y.shown;
  });

  print_rules(notation);
  std::printf("strategy: %s\nevery first guess (%d), every secret:\n", choice.name.c_str(), total);
  print_distribution(combined);
  // The number of codes as a double, the divisor that turns each first guess's total into a mean
  // per secret: 26000 guesses over 5040 codes prints 5.1587.
  const double codes = full.ln;
  const auto print_first = [&notation, codes](const char* label, const FirstGuessTotal& t) {
    std::printf("%s first guess: %s, %lld guesses counting the final one (%.4f), %lld shown\n",
                label, notation.text(t.first).c_str(), static_cast<long long>(t.with_final),
                static_cast<double>(t.with_final) / codes,
                static_cast<long long>(t.shown));
  };
  // Since totals is sorted by with_final and then shown, equal first and last entries mean every
  // entry is equal.
  const bool all_equal = totals.front().with_final == totals.back().with_final && totals.front().shown == totals.back().shown;
  if (all_equal) {
    // No best and worst to name: say so rather than pick two at random.
    const FirstGuessTotal& t = totals.front();
    std::printf("every first guess alike: %lld guesses counting the final one (%.4f), %lld shown\n",
                static_cast<long long>(t.with_final), static_cast<double>(t.with_final) / codes,
                static_cast<long long>(t.shown));
  } else {
    print_first("best", totals.front());
    print_first("worst", totals.back());
  }
  // The time covers everything from the store's reset onwards, counting the setup as well as the
  // search.
  std::printf("time: %.1f s on %s\n", seconds_since(start), abguess::counted(workers, "thread", "threads").c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  abguess::CommandLine command_line(
      "abguess-eval",
      "Plays a strategy with honest answers against every secret (all 5040 of the classic game) and counts the "
      "guesses: from the first guess 0123 (under other rules, the smallest code of all different symbols, or the "
      "smallest code), from another (--first, or as a plain argument), or from every first guess (--all).",
      "Exit status: 0 done, 1 the report could not be written, 2 usage error.");
  CLI::App& app = command_line.app();
  std::string first_text;
  std::string first_option;
  bool all = false;
  // The first guess can come as a plain argument or as --first; both are read here, and giving
  // both is refused below.
  app.add_option("CODE", first_text, "the first guess, as --first gives it")->type_name("CODE");
  app.add_option("--first", first_option, "the first guess, a code such as 0123 (default 0123)")
      ->type_name("CODE");
  command_line.expect("--first", "a code such as 0123");
  app.add_flag("--all", all, "play from every first guess, on all cores");
  command_line.add_strategy(
      "classic (default): the guess chooser; optimal: the strategy of fewest guesses shown (built in for the "
      "classic rules and --mastermind); or a FILE written by abguess-solve --out for the same rules");
  command_line.arguments("a first guess");
  command_line.add_rules();
  // Parsing must come first: searching the strategy needs the rules that parse settles.
  if (const auto status = command_line.parse(argc, argv)) return *status;
  if (const auto status = command_line.search_strategy_if_needed()) return *status;
  const abguess::Notation& notation = command_line.notation();

  const auto usage_error = [&command_line](const std::string& what) { return command_line.usage_failure(what); };
  if (!first_text.empty() && !first_option.empty()) return usage_error("give the first guess once, as CODE or --first");
  const std::string given = first_option.empty() ? first_text : first_option;
  if (all && !given.empty()) return usage_error("--all plays every first guess; give no first guess with it");
  const abguess::StrategyChoice& choice = command_line.strategy();
  // This strategy is built only to read its own first guess and check plays_from; each evaluation
  // builds its own from choice.
  const auto strategy = abguess::make_strategy(choice);
  // A tree is played from its own first guess unless another is given.
  Code first = strategy->own_first_guess().value_or(default_first_guess(notation.rules()));
  if (!given.empty()) {
    // Parsing the first guess needs the notation, so it happens here after parsing and not through
    // add_code.
    const auto parsed = notation.parse(given);
    if (!parsed) {
      return usage_error("the first guess is " + notation.kind() + " such as " + notation.example() + ", not '" +
                         given + "'");
    }
    first = *parsed;
    // A first guess that parses can still be refused when the strategy cannot play from it; the
    // message names the shape of the strategy's own first guess.
    if (!strategy->plays_from(first)) {
      return usage_error("this strategy plays from first guesses shaped like " +
                         notation.text(*strategy->own_first_guess()) + ", not " + notation.text(first));
    }
  }
  // The report's status goes through finish_writing, which turns a failed flush into 1; an
  // exception becomes failure("evaluating", …).
  return command_line.guarded("evaluating", [&]() {
    return command_line.finish_writing(all ? evaluate_all(choice, notation) : evaluate_one(first, choice, notation));
  });
}
