// abguess-solve: finds a strategy of least total guesses by exact search,
// prints what it costs and writes it as text, one line per decision; or
// works out the table of early positions, or the adversary's par.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "analysis/adversary.h"
#include "programs/command_line.h"
#include "search/early_positions.h"
#include "search/proof_estimate.h"
#ifdef ABGUESS_MPI
#include "cluster/cluster_search.h"
#endif
#include "core/notation.h"
#include "core/parallel.h"
#include "search/search.h"
#include "search/search_game.h"
#include "solver/strategy_file.h"
#include "solver/strategy_tree.h"

namespace {

using abguess::Objective;
using Clock = std::chrono::steady_clock;

// The status each task hands to command_line.finish_writing once it has run to its end; the value
// main returns is whatever that call gives back.
constexpr int EXIT_DONE = 0;
// No strategy keeps the limit on guesses given.
constexpr int EXIT_BEYOND_LIMIT = 1;

// Filled in two steps: add_options binds most fields to the parser, so they take their values
// during command_line.parse, and main then sets rules, notation and threads_given from the parsed
// command line. processes is set only in the copy made for an MPI job.
struct Options {
  Objective objective = Objective::Named;
  std::string out_path;
  abguess::Rules rules;  // from the command line's rules, once parsed
  abguess::Notation notation;
  // The default; under --mpi it becomes 1 unless threads_given, since each process then takes its
  // own core.
  int threads = abguess::available_cores();
  // Empty unless --early-positions was given; a non-empty path is what selects the early-positions
  // task in main.
  std::string early_path;
  // Kept as text here and turned into answers by find_early_positions, which refuses any that do
  // not parse or cannot occur.
  std::vector<std::string> first_answers;
  bool par = false;
  std::optional<double> seconds;  // --time: the search stops then with what it has
  std::optional<int> max_guesses;  // --max-guesses: every secret within so many guesses
  bool worst = false;              // --objective worst: the least worst case, then the least total
  bool mpi = false;                // --mpi: shared among the processes of an MPI job
  std::string checkpoint_path;     // --checkpoint: solved tasks kept there
  // Zero outside an MPI job; print_strategy_report names processes only when this is above zero.
  int processes = 0;               // under --mpi, the processes of the job
  bool threads_given = false;      // --threads given: under --mpi the threads of each process
  std::optional<int> estimate_samples;  // --estimate: sets sampled of each size
};

// The search of a whole strategy, on this process's threads or shared
// among the processes of an MPI job.
using StrategySearch = std::function<abguess::SearchReport(const abguess::SearchGame&, const abguess::SearchOptions&)>;

// Set by Ctrl-C during a search: the search stops as at its deadline.
std::atomic<bool> interrupt_requested{false};

// Does nothing but set the flag that the search options point at through their stop member, so the
// handler stays a single atomic store.
extern "C" void request_interrupt(int) { interrupt_requested.store(true); }

// Ctrl-C stops the search, not the program, while it runs: what was found
// is then written.  A second Ctrl-C, once the first is seen, ends it.
class InterruptCatcher {
 public:
  // SA_RESETHAND puts SIGINT back to its default action as the first Ctrl-C is delivered, so a
  // second Ctrl-C ends the program. The handler in force before is kept in previous_.
  InterruptCatcher() {
    struct sigaction action {};
    action.sa_handler = request_interrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
  }
  // Puts back the handler that was in force before, so once the search is over Ctrl-C behaves as
  // it did.
  ~InterruptCatcher() { sigaction(SIGINT, &previous_, nullptr); }
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

 private:
  // The SIGINT action saved by the constructor and restored by the destructor.
  struct sigaction previous_ {};
};

// Measured on the steady clock, so a change of the wall clock during a long search does not bend
// the times printed.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A file the result goes to, opened before the search starts, so that a
// wrong path is told at once and not after minutes of searching.  "-" is
// standard output.
class OutputFile {
 public:
  // Opening with "w" empties an existing file at once, before any search, so the path is checked
  // up front at the cost of the old contents.
  explicit OutputFile(std::string path) : path_(std::move(path)) {
    if (path_ == "-") {
      file_ = stdout;
      return;
    }
    file_ = std::fopen(path_.c_str(), "w");
    // errno is caught right after the failed fopen, so report_failure can give the reason even
    // though later calls change errno.
    if (file_ == nullptr) error_ = errno;
  }
  ~OutputFile() {
    if (file_ != nullptr && file_ != stdout) std::fclose(file_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool opened() const { return file_ != nullptr; }
  // Once an error is recorded further writes are skipped, so the first failure is the one
  // reported; a short fwrite records its errno.
  void write(const std::string& text) {
    if (file_ != nullptr && error_ == 0 && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) error_ = errno;
  }
  // Flushes and closes; true when everything reached the file.
  bool finish() {
    // An unopened file, or one already finished and closed, gives false.
    if (file_ == nullptr) return false;
    if (std::fflush(file_) != 0 && error_ == 0) error_ = errno;
    // Standard output is flushed but never closed, so later output to it still works.
    if (file_ != stdout && std::fclose(file_) != 0 && error_ == 0) error_ = errno;
    // Clearing the pointer keeps the destructor from closing the same FILE a second time.
    if (file_ != stdout) file_ = nullptr;
    return error_ == 0;
  }
  // "abguess-solve: writing FILE: reason".
  int report_failure(const abguess::CommandLine& command_line) const {
    // When no errno was recorded, the text for EIO is given, so the message always carries a
    // reason.
    return command_line.failure("writing " + path_, std::strerror(error_ != 0 ? error_ : EIO));
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  // Zero while every step succeeded; otherwise the errno of the first failure.
  int error_ = 0;
};

// Progress on standard error while a long search runs, only at a terminal:
// "42% of the codes solved", "42% of the positions worked out".
std::function<void(double)> progress_line(const char* what, Clock::time_point start) {
  // Away from a terminal an empty function is returned, which end_progress_line tests for, so logs
  // are not filled with carriage returns.
  if (isatty(STDERR_FILENO) == 0) return {};
  // "\r" rewrites the same line each time, and the trailing spaces cover what a longer earlier
  // line left. A share of 0.42 after 7.25 s prints " 42% of the codes solved, 7.2 s" (or 7.3, as
  // printf rounds).
  return [what, start](double share) {
    std::fprintf(stderr, "\r%3.0f%% of the %s, %.1f s   ", 100.0 * share, what, seconds_since(start));
    std::fflush(stderr);
  };
}

void end_progress_line(const std::function<void(double)>& progress) {
  // Ends the progress line only when one was drawn, so what follows starts on a fresh line.
  if (progress) std::fputc('\n', stderr);
}

// At a terminal, each first guess's result as the search of every first
// guess goes on: the best total so far and the bound.
std::function<void(int, const abguess::SearchReport&)> first_guess_line(const abguess::Notation& notation,
                                                                         const abguess::SearchGame& game,
                                                                         Clock::time_point start) {
  if (isatty(STDERR_FILENO) == 0) return {};
  // notation and game are captured by reference, so the callback must not outlive them; in
  // find_strategy both live until it returns.
  return [&notation, &game, start](int first, const abguess::SearchReport& report) {
    const std::string code = notation.text(game.code(first));
    // A proven report gives the exact least total for that first guess; otherwise the best total
    // found so far is shown with the bound no strategy from that guess can beat.
    if (report.proven()) {
      std::fprintf(stderr, "\rfirst guess %s: least total %lld, %.1f s\n", code.c_str(),
                   static_cast<long long>(report.total), seconds_since(start));
    } else {
      std::fprintf(stderr, "\rfirst guess %s: total %lld, at least %lld, %.1f s\n", code.c_str(),
                   static_cast<long long>(report.total), static_cast<long long>(report.lower_bound),
                   seconds_since(start));
    }
  };
}

// Each task uses some options and not others; one given where it does
// nothing is a slip, refused before any search starts.
std::optional<std::string> unused_option(const Options& options, const CLI::App& app) {
  // app.count counts the times an option appears on the command line, so a default value never
  // counts as given; --objective worst is told apart through options.worst instead.
  const auto given = [&app](const char* name) { return app.count(name) > 0; };
  const auto first_given = [&given](std::initializer_list<const char*> names) -> std::optional<std::string> {
    for (const char* name : names) {
      if (given(name)) return std::string(name);
    }
    return std::nullopt;
  };
  // The checks follow the order in which main picks a task: par, then early positions, then the
  // estimate, then a strategy. So with both --par and --estimate, it is --estimate that is refused
  // as doing nothing with --par.
  if (options.par) {
    if (const auto name =
            first_given({"--out", "--early-positions", "--first-answers", "--objective", "--threads", "--time",
                         "--max-guesses", "--mpi", "--checkpoint", "--estimate"})) {
      return *name + " does nothing with --par; leave it out";
    }
    return std::nullopt;
  }
  // --time (the cap on each sampled set), --threads and --objective guessed or named are what the
  // estimate uses.
  if (options.estimate_samples) {
    if (const auto name = first_given({"--out", "--early-positions", "--first-answers", "--max-guesses", "--mpi",
                                       "--checkpoint"})) {
      return *name + " does nothing with --estimate; leave it out";
    }
    if (options.worst) return "--objective worst does nothing with --estimate; use guessed or named";
    return std::nullopt;
  }
  // Here --first-answers, --threads and --objective guessed or named are what is used.
  if (!options.early_path.empty()) {
    if (given("--out")) return "--out does nothing with --early-positions, which writes its own file; leave it out";
    if (given("--time")) return "--time does nothing with --early-positions, which works out every position; leave it out";
    if (given("--max-guesses")) return "--max-guesses does nothing with --early-positions; leave it out";
    if (given("--mpi")) return "--mpi does nothing with --early-positions; leave it out";
    if (options.worst) return "--objective worst does nothing with --early-positions; use guessed or named";
    // find_early_positions works on the fixed four_of_ten game, so other rules are refused instead
    // of being ignored.
    if (!options.rules.is_classic()) return "--early-positions is for the game of 4 of 10 digits";
    return std::nullopt;
  }
  // What remains is the search for a whole strategy.
  if (given("--first-answers")) return "--first-answers only works with --early-positions";
  if (given("--checkpoint") && !options.mpi) return "--checkpoint works with --mpi, the search shared among processes";
  // --objective worst searches within a limit it finds itself, so it is refused with --mpi just as
  // an explicit --max-guesses is.
  if (options.mpi && (given("--max-guesses") || options.worst)) {
    return "a limit on guesses is not shared among processes yet: leave out --mpi, or the limit";
  }
  if (options.worst && given("--max-guesses")) {
    return "--max-guesses does nothing with --objective worst, which finds the fewest guesses itself; leave it out";
  }
  return std::nullopt;
}

// The smallest code whose symbols are all different (0123 in the classic
// game), or, where there is none, the smallest code.
abguess::Code plain_first_guess(const abguess::Rules& rules) {
  // The same positions and symbols with repeats forbidden; if rules_problem refuses those rules,
  // no code has all symbols different, and the smallest code of the given rules is taken instead.
  const abguess::Rules different{rules.positions, rules.symbols, false};
  if (abguess::rules_problem(different)) return abguess::all_codes(rules).front();
  return abguess::all_codes(different).front();
}

// Two pars are worked out: after the plain first guess is met by the adversary's answer, and from
// the start with no rows. All output goes to standard output.
int find_par(const abguess::CommandLine& command_line) {
  const auto start = Clock::now();
  const abguess::Notation& notation = command_line.notation();
  const abguess::Rules& rules = notation.rules();
  abguess::ParSearch search(false, rules);
  const abguess::Code first_guess = plain_first_guess(rules);
  // evil_answer chooses the adversary's answer to the first guess over every code of the game; the
  // guess and that answer make the one row the first par starts from.
  const std::vector<abguess::Row> first = {
      {first_guess, abguess::evil_answer(abguess::code_space(rules).every_code(), first_guess, rules)}};
  const abguess::ParValue after_first = search.par(first);
  // An empty list of rows is the start of the game, before any guess.
  const abguess::ParValue whole = search.par({});
  std::printf("par of the whole game: %d (first guess %s)\n", whole.par, notation.text(whole.guess).c_str());
  std::printf("par after %s answered %s: %d (with %s)\n", notation.text(first_guess).c_str(),
              abguess::answer_text(first.front().answer).c_str(), after_first.par,
              notation.text(after_first.guess).c_str());
  std::printf("time: %.1f s\n", seconds_since(start));
  return command_line.finish_writing(EXIT_DONE);
}

int find_early_positions(const Options& options, const abguess::CommandLine& command_line) {
  const abguess::SearchGame& game = abguess::four_of_ten();
  std::vector<abguess::AnswerClass> first_answers;
  // Every answer is checked before the output file is opened, so a mistyped answer is a usage
  // error that leaves an existing file untouched.
  for (const std::string& text : options.first_answers) {
    const std::optional<abguess::Score> answer = abguess::parse_answer_text(text);
    if (!answer) return command_line.usage_failure("--first-answers takes answers such as 0A2B, not '" + text + "'");
    // Checked against default-constructed Rules, then turned into the game's class of answers by
    // class_of.
    if (!abguess::is_possible_score(abguess::Rules{}, *answer)) {
      return command_line.usage_failure(text + " is not an answer a guess can get");
    }
    first_answers.push_back(game.class_of(*answer));
  }
  // Opened, and so emptied, only after the answers passed, but still before the long computation.
  OutputFile out(options.early_path);
  if (!out.opened()) return out.report_failure(command_line);
  const auto start = Clock::now();
  const auto progress = progress_line("positions worked out", start);
  const abguess::EarlyPositions table =
      abguess::compute_early_positions(game, options.objective, options.threads, first_answers, progress);
  end_progress_line(progress);
  // The whole table is built as one text and written in one call once every position is worked
  // out.
  out.write(table.text(game, options.objective));
  if (!out.finish()) return out.report_failure(command_line);
  // Timing goes to standard error, so a table written to standard output with "-" is left alone.
  std::fprintf(stderr, "abguess-solve: early positions worked out in %.1f s on %s\n", seconds_since(start),
               abguess::counted(options.threads, "thread", "threads").c_str());
  return command_line.finish_writing(EXIT_DONE);
}

void write_strategy(const Options& options, std::optional<int> limit, const abguess::SearchReport& report,
                    double seconds, OutputFile& out) {
  std::optional<abguess::CutShort> cut_short;
  // Stopped by Ctrl-C, the time it ran stands for --time.
  if (!report.proven()) cut_short = abguess::CutShort{report.lower_bound, options.seconds.value_or(std::round(seconds))};
  std::optional<abguess::GuessLimitNote> limit_note;
  // The note carries options.worst, so the header can tell a limit that was given from one the
  // search found.
  if (limit) limit_note = abguess::GuessLimitNote{*limit, options.worst};
  out.write(abguess::strategy_file_header(options.rules, options.objective, report.total, cut_short, limit_note));
  out.write(abguess::strategy_tree_text(report.strategy, options.rules.positions));
}

// "4 of 10 digits, 5040 codes": the symbols are digits unless an alphabet
// names them otherwise.
std::string game_text(const Options& options, const abguess::SearchGame& game) {
  const std::string& alphabet = options.notation.alphabet();
  // The symbols count as digits when the alphabet is a prefix of "0123456789": "012345" gives "6
  // digits", while "abcdef" gives "6 symbols (abcdef)". An alphabet longer than ten never matches,
  // since substr stops at ten characters.
  const bool digits = alphabet == std::string("0123456789").substr(0, alphabet.size());
  const std::string symbols = std::to_string(options.rules.symbols) + (digits ? " digits" : " symbols (" + alphabet + ")");
  return std::to_string(options.rules.positions) + " of " + symbols + (options.rules.repeats ? " with repeats" : "") +
         ", " + std::to_string(game.size()) + " codes";
}

// The report goes to standard output, or to standard error when the
// strategy itself does (--out -), so that what standard output holds is a
// strategy file and nothing else.
void print_strategy_report(const Options& options, std::optional<int> limit, const abguess::SearchGame& game,
                           const abguess::SearchReport& report, const abguess::GuessTally& played, double seconds) {
  // The report goes where the strategy does not, so "--out -" leaves standard output holding only
  // the strategy file.
  std::FILE* to = options.out_path == "-" ? stderr : stdout;
  const std::string objective = options.worst ? "worst (counted as guessed)"
                                              : std::string(abguess::objective_name(options.objective));
  std::fprintf(to, "game: %s; objective: %s; first guess %s\n", game_text(options, game).c_str(), objective.c_str(),
               options.notation.text(report.strategy.nodes[0].guess).c_str());
  if (limit) {
    std::fprintf(to, "%s: every secret within %s\n", options.worst ? "least worst case (proven)" : "limit",
                 abguess::counted(*limit, "guess", "guesses").c_str());
  }
  // Held as a double so the means are not cut to whole numbers: a total of 25200 over 5040 codes
  // prints mean 5.0000.
  const double codes = game.size();
  if (report.proven()) {
    std::fprintf(to, "least total: %lld (mean %.4f)\n", static_cast<long long>(report.total), report.total / codes);
  } else {
    // Cut short: the best strategy found, and what no strategy can beat.
    const long long gap = report.total - report.lower_bound;
    std::fprintf(to, "best total found: %lld (mean %.4f); not proven least\n", static_cast<long long>(report.total),
                 report.total / codes);
    std::fprintf(to, "proven lower bound: %lld (mean %.4f)\n", static_cast<long long>(report.lower_bound),
                 report.lower_bound / codes);
    std::fprintf(to, "gap: %lld (%.2f%% of the total)\n", gap, 100.0 * static_cast<double>(gap) / report.total);
  }
  std::fprintf(to, "guesses, secrets:");
  // Printed as g:count pairs from one guess up, e.g. " 1:1 2:13 3:108"; entry 0 is not printed.
  for (std::size_t g = 1; g < played.secrets_by_guesses.size(); ++g) {
    std::fprintf(to, " %zu:%lld", g, static_cast<long long>(played.secrets_by_guesses[g]));
  }
  std::fprintf(to, "\nworst case: %s\n", abguess::counted(played.worst(), "guess", "guesses").c_str());
  // The worst case is used directly as an index into the same counts, giving the secrets that need
  // that many guesses.
  std::fprintf(to, "secrets at the worst case: %lld\n",
               static_cast<long long>(played.secrets_by_guesses[static_cast<std::size_t>(played.worst())]));
  std::fprintf(to, "decisions: %zu\n", report.strategy.nodes.size());
  std::fprintf(to, "positions searched: %llu\n", static_cast<unsigned long long>(report.positions));
  std::string workers = abguess::counted(options.threads, "thread", "threads");
  // 4 processes of 8 threads each prints "4 processes of 8 threads each"; with one thread each
  // only "4 processes" is printed.
  if (options.processes > 0) {
    workers = abguess::counted(options.processes, "process", "processes") +
              (options.threads > 1 ? " of " + workers + " each" : "");
  }
  std::fprintf(to, "time: %.1f s on %s\n", seconds, workers.c_str());
}

// No strategy keeps the limit: a proven fact, told with the fewest
// guesses that do surely finish.
int report_beyond_limit(int limit, const abguess::SearchReport& report, const abguess::CommandLine& command_line) {
  // Empty when no strategy finishes within MOST_GUESSES_LIMIT either, and the message says so.
  const std::optional<int> least = report.fewest_guesses;
  std::string fewest = least ? "; the fewest that surely finish: " + std::to_string(*least)
                             : "; nor does any within " + std::to_string(abguess::MOST_GUESSES_LIMIT);
  std::fprintf(stdout, "no strategy finishes every secret within %s (proven)%s\n",
               abguess::counted(limit, "guess", "guesses").c_str(), fewest.c_str());
  // The report line is finished off, but the status returned is always 1, as the help of
  // --max-guesses promises.
  command_line.finish_writing(EXIT_DONE);
  return EXIT_BEYOND_LIMIT;
}

// The output file is opened first, then the Ctrl-C handler is set up, then under --objective worst
// the least worst case is found, and then the search for the least total runs within that limit.
// The strategy is counted again before anything is written to --out.
int find_strategy(const Options& options, const abguess::CommandLine& command_line, const StrategySearch& search) {
  // Without --out only the report is printed and no strategy file is written.
  std::optional<OutputFile> out;
  if (!options.out_path.empty()) {
    out.emplace(options.out_path);
    if (!out->opened()) return out->report_failure(command_line);
  }
  const abguess::SearchGame& game = abguess::search_game_for(options.rules);
  const auto start = Clock::now();
  abguess::SearchOptions search_options;
  search_options.threads = options.threads;
  search_options.progress = progress_line("codes solved", start);
  // The deadline is fixed once from start, so under --objective worst the search for the limit and
  // the search for the total share one span of --time.
  if (options.seconds) search_options.deadline = start + abguess::seconds_to_duration(*options.seconds);
  search_options.stop = &interrupt_requested;
  search_options.spend_time_on_best_found = true;
  search_options.first_done = first_guess_line(options.notation, game, start);
  // Set up before least_worst_case, so Ctrl-C stops either phase; the old handler comes back as
  // the function returns.
  const InterruptCatcher catcher;
  std::optional<int> limit = options.max_guesses;
  if (options.worst) {
    limit = abguess::least_worst_case(game, options.objective, search_options.deadline, &interrupt_requested);
    if (!limit) return command_line.failure("searching", "no strategy finishes within the most guesses a limit allows");
  }
  search_options.max_guesses = limit;
  // Of the strategies of least total within the least worst case, the
  // one with the fewest secrets at it.
  search_options.fewest_at_last = options.worst;
  const abguess::SearchReport report = search(game, search_options);
  end_progress_line(search_options.progress);
  // A search that proves no strategy keeps the limit ends here, before any strategy is written.
  if (!report.within_limit) return report_beyond_limit(*limit, report, command_line);
  const double seconds = seconds_since(start);

  // Played again from the written tree, so what is printed is what the
  // strategy does, not what the search believed.
  const abguess::GuessTally played = abguess::count_guesses(game, report.strategy, options.objective);
  print_strategy_report(options, limit, game, report, played, seconds);
  if (limit && played.worst() > *limit) {
    // Cut short, what was left unsolved was finished by the quick
    // strategy, which knows nothing of the limit.
    return command_line.failure("searching", "no strategy within " + abguess::counted(*limit, "guess", "guesses") +
                                                 " was found in the time; give it more --time");
  }
  if (played.guesses() != report.total) {
    return command_line.failure("checking the strategy", "it plays " + std::to_string(played.guesses()) +
                                                             ", not the " + std::to_string(report.total) +
                                                             " searched");
  }
  // The strategy reaches the file only after both checks passed.
  if (out) {
    write_strategy(options, limit, report, seconds, *out);
    if (!out->finish()) return out->report_failure(command_line);
  }
  return command_line.finish_writing(EXIT_DONE);
}

// Seconds as a reader takes them in: hours past a few hours.
std::string work_text(double seconds) {
  // 64 bytes is ample for a "%.3g" number and its unit.
  char text[64];
  // At three hours and above time is given in hours: 36000 s prints "10 core-hours". Below that
  // %.3g still applies, so 5000 s prints "5e+03 s".
  if (seconds >= 3 * 3600.0) {
    std::snprintf(text, sizeof text, "%.3g core-hours", seconds / 3600.0);
  } else {
    std::snprintf(text, sizeof text, "%.3g s", seconds);
  }
  return text;
}

// The solved column is the sampled sets less those stopped at the cap, and groups with no sets are
// skipped. A group's range of sizes shows as "4-7", or as a single number when it holds one size.
void print_estimate(const abguess::ProofEstimate& estimate) {
  std::printf("first guesses: %d; second guesses at their parts: %lld; sets after two answers: %lld\n",
              estimate.first_guesses, static_cast<long long>(estimate.tasks), static_cast<long long>(estimate.sets));
  std::printf("%-11s %10s %7s %7s %11s %10s %16s\n", "codes", "sets", "solved", "capped", "mean codes", "mean time",
              "time of the sets");
  for (const abguess::SizeGroupEstimate& group : estimate.groups) {
    if (group.sets == 0) continue;
    const std::string codes = group.smallest == group.largest
                                  ? std::to_string(group.smallest)
                                  : std::to_string(group.smallest) + "-" + std::to_string(group.largest);
    std::printf("%-11s %10lld %7d %7d %11.1f %9.4fs %16s\n", codes.c_str(), static_cast<long long>(group.sets),
                group.sampled - group.capped, group.capped, group.sampled_codes, group.sampled_seconds,
                work_text(group.seconds).c_str());
  }
  // The fit of time against codes is printed only when the estimate has one.
  if (estimate.growth) {
    std::printf("growth of the largest groups solved whole: time = %.3g * codes^%.2f s\n", estimate.growth->factor,
                estimate.growth->exponent);
  }
  std::printf("every set after two answers solved exactly, one at a time: %s", work_text(estimate.seconds).c_str());
  // Sets stopped at the cap are counted at the cap in the lower figure, so it is printed only when
  // some set was capped.
  if (estimate.at_least_seconds < estimate.seconds) {
    std::printf(" (at least %s, the sets stopped at the cap counted at the cap)", work_text(estimate.at_least_seconds).c_str());
  }
  std::printf("\n");
  if (estimate.stopped) std::printf("stopped before every sampled set was solved: the figures are of those solved\n");
}

// --time becomes the cap on each sampled set instead of a deadline for the whole run. Ctrl-C stops
// the sampling through the same flag, and print_estimate then says the figures are of the sets
// solved.
int estimate_work(const Options& options, const abguess::CommandLine& command_line) {
  const abguess::SearchGame& game = abguess::search_game_for(options.rules);
  const auto start = Clock::now();
  abguess::EstimateOptions estimate_options;
  estimate_options.samples_per_group = *options.estimate_samples;
  estimate_options.threads = options.threads;
  if (options.seconds) estimate_options.cap = abguess::seconds_to_duration(*options.seconds);
  estimate_options.progress = progress_line("sampled sets solved", start);
  estimate_options.stop = &interrupt_requested;
  const InterruptCatcher catcher;
  // The game line is printed before the long estimate starts, so it is seen while the sampling
  // runs.
  std::printf("game: %s; objective: %s\n", game_text(options, game).c_str(),
              std::string(abguess::objective_name(options.objective)).c_str());
  const abguess::ProofEstimate estimate = abguess::estimate_proof_work(game, options.objective, estimate_options);
  end_progress_line(estimate_options.progress);
  print_estimate(estimate);
  std::printf("time: %.1f s on %s\n", seconds_since(start),
              abguess::counted(options.threads, "thread", "threads").c_str());
  return command_line.finish_writing(EXIT_DONE);
}

// The options are bound to fields of options, which take their values during command_line.parse. A
// --estimate outside 1 to 1000 is refused by CLI::Range as the command line is parsed.
void add_options(abguess::CommandLine& command_line, Options& options) {
  CLI::App& app = command_line.app();
  command_line.add_objective_or_worst(
      options.objective, options.worst,
      "named (default): count the guesses shown until one code is left (abguess's count); guessed: count until "
      "the code itself is guessed (the published count); worst: the fewest guesses that surely finish every "
      "secret first, then the least total within them (counted as guessed)");
  command_line.add_max_guesses(options.max_guesses,
                               "only strategies that finish every secret within N guesses, 1 to 20 (counted by the "
                               "objective); when none does, says so, with the fewest that do, and exits 1");
  app.add_option("--out", options.out_path,
                 "write the strategy to FILE, one line per decision; - writes it to standard output, and the report "
                 "to standard error")
      ->type_name("FILE");
  command_line.expect("--out", "a file name");
  command_line.add_threads(options.threads);
  command_line.add_seconds(options.seconds,
                                    "stop the search after SECONDS (or at Ctrl-C) and write the best strategy found, "
                                    "with a proven lower bound on the least total; without it the search runs until "
                                    "the least total is proven");
  app.add_option("--early-positions", options.early_path,
                 "instead of a strategy, work out the exact value of every position after one or two rows "
                 "and write the table to FILE (- for standard output)")
      ->type_name("FILE");
  command_line.expect("--early-positions", "a file name");
  app.add_flag("--par", options.par,
               "instead of a strategy, find the par of the game against the adversary that keeps the most codes "
               "(abguess-play --evil): the fewest guesses that surely finish, from the start and after the first "
               "guess");
  app.add_option("--first-answers", options.first_answers,
                 "with --early-positions: only the positions after these first answers, such as 0A2B 1A1B")
      ->type_name("ANSWER");
  command_line.expect("--first-answers", "answers such as 0A2B");
  app.add_flag("--mpi", options.mpi,
               "share the search among the processes of an MPI job, on one machine or many (mpirun -n K "
               "abguess-solve --mpi ...): the same strategy, byte for byte, as one process writes; each process "
               "searches on one thread unless --threads says more; SIGUSR1 to mpirun stops it as Ctrl-C stops one "
               "process, and the best strategy found is written");
  app.add_option("--checkpoint", options.checkpoint_path,
                 "with --mpi: keep every solved part of the search in FILE as it is solved; a run started again "
                 "with the same FILE goes on from there")
      ->type_name("FILE");
  command_line.expect("--checkpoint", "a file name");
  app.add_option("--estimate", options.estimate_samples,
                 "instead of a strategy, estimate the work of proving the least total: count the sets that the "
                 "answers to a first and a second guess leave, and solve N of each size (1, 2-3, 4-7, ... codes) "
                 "exactly, each within --time (30 s unless given)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000));
  command_line.expect("--estimate", "a whole number from 1 to 1000");
  command_line.add_rules();
}

#ifdef ABGUESS_MPI
// The cores the system lets this process run on: mpirun binds each process
// to one core unless told otherwise, whatever threads it starts.
int cores_this_process_may_use() {
  // sched_getaffinity with pid 0 asks about the calling process; if it fails, every core is
  // assumed to be usable.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return abguess::available_cores();
  return CPU_COUNT(&allowed);
}

// Every process of the job runs the same search; process 0 reports and
// writes, the others work silently.  A failure on any ends them all.
int find_strategy_on_cluster(const Options& options, const abguess::CommandLine& command_line, int& argc,
                             char**& argv) {
  // argc and argv are handed on by reference to start_cluster, which is why this function takes
  // them by reference.
  const abguess::ClusterProcess process = abguess::start_cluster(argc, argv);
  // mpirun ends the whole job at Ctrl-C, but hands SIGUSR1 on to every
  // process: that stops the search as Ctrl-C stops one process's, and the
  // best strategy found is written with its bound.
  struct sigaction stop_request {};
  // Without SA_RESETHAND, every SIGUSR1 only sets the flag, and this handler stays in place for
  // the rest of the run.
  stop_request.sa_handler = request_interrupt;
  sigemptyset(&stop_request.sa_mask);
  sigaction(SIGUSR1, &stop_request, nullptr);
  abguess::ClusterOptions cluster{options.checkpoint_path, nullptr};
  // Told when a checkpoint is picked up: 12 tasks and 3 pieces print "12 tasks solved already, and
  // 3 pieces of tasks split further".
  cluster.resumed = [&options](std::size_t tasks, std::size_t pieces) {
    const std::string also =
        pieces > 0 ? ", and " + abguess::counted(static_cast<int>(pieces), "piece", "pieces") + " of tasks split further"
                   : "";
    std::fprintf(stderr, "abguess-solve: resuming from %s: %s solved already%s\n", options.checkpoint_path.c_str(),
                 abguess::counted(static_cast<int>(tasks), "task", "tasks").c_str(), also.c_str());
  };

  // A copy, so the changes of threads and processes for the job do not touch the caller's options.
  Options on_cluster = options;
  on_cluster.processes = process.size;
  // One process to a core is how MPI jobs are laid out: threads only when asked.
  if (!options.threads_given) on_cluster.threads = 1;
  // Every process makes the same check and ends the cluster, so none is left waiting; only process
  // 0 prints why.
  if (on_cluster.threads > 1 && !process.threads_allowed) {
    if (process.rank == 0) {
      command_line.failure("starting", "this MPI lets no thread but the first talk to other processes: leave out --threads");
    }
    abguess::end_cluster();
    return EXIT_FAILURE;
  }
  // Only a warning: the search still runs, its threads sharing fewer cores.
  if (process.rank == 0 && cores_this_process_may_use() < on_cluster.threads) {
    std::fprintf(stderr,
                 "abguess-solve: each process may run on %s only, fewer than its %s: start mpirun with --bind-to "
                 "none, or --map-by slot:PE=%d\n",
                 abguess::counted(cores_this_process_may_use(), "core", "cores").c_str(),
                 abguess::counted(on_cluster.threads, "thread", "threads").c_str(), on_cluster.threads);
  }
  // The other processes take their deadline from their own clock as they reach this point, and
  // they print no progress or report. Any failure but invalid_argument ends the whole job through
  // abort_cluster.
  if (process.rank != 0) {
    try {
      abguess::SearchOptions search_options;
      search_options.threads = on_cluster.threads;
      search_options.stop = &interrupt_requested;
      if (options.seconds) search_options.deadline = Clock::now() + abguess::seconds_to_duration(*options.seconds);
      abguess::search_on_cluster(abguess::search_game_for(options.rules), options.objective, search_options, cluster);
    } catch (const std::invalid_argument&) {
      // Process 0 says why.
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "abguess-solve: process %d failed: %s\n", process.rank, failure.what());
      abguess::abort_cluster(EXIT_FAILURE);
    }
    abguess::end_cluster();
    return EXIT_DONE;
  }
  int status = EXIT_FAILURE;
  try {
    // The same find_strategy as on one process, with the job's options; the search is shared
    // through search_on_cluster, and an empty result is thrown as a runtime_error, which ends the
    // job below.
    status = find_strategy(on_cluster, command_line, [&](const abguess::SearchGame& game, const abguess::SearchOptions& search) {
      auto report = abguess::search_on_cluster(game, options.objective, search, cluster);
      if (!report) throw std::runtime_error("no first guess could be searched in the time");
      return *report;
    });
  } catch (const abguess::CheckpointNotOfThisSearch& refused) {
    // The other processes already wait for work that will not come.
    command_line.failure("resuming", "'" + options.checkpoint_path + "' cannot resume this search: " + refused.what());
    abguess::abort_cluster(EXIT_FAILURE);
  } catch (const std::invalid_argument& refused) {
    status = command_line.failure("resuming", refused.what());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "abguess-solve: searching failed: %s\n", failure.what());
    abguess::abort_cluster(EXIT_FAILURE);
  }
  abguess::end_cluster();
  return status;
}
#endif

}  // namespace

// The command line is parsed, the fields that depend on it are filled in, options that do nothing
// and rules beyond the search's limits are refused, and only then is one task run, in the same
// order of precedence as unused_option checks.
int main(int argc, char** argv) {
  abguess::CommandLine command_line(
      "abguess-solve",
      "Finds a strategy of least total guesses for the A/B guessing game by exact search, from the first guess "
      "0123, and writes it as text; or works out the exact value of every position after one or two rows "
      "(--early-positions), or the par of the game against the honest adversary (--par).",
      "Exit status: 0 done, 1 a file or the report could not be written, or the search failed; 2 usage error.");
  Options options;
  add_options(command_line, options);
  // A status from parse means the program ends there with it.
  if (const auto status = command_line.parse(argc, argv)) return *status;
  options.rules = command_line.rules();
  options.notation = command_line.notation();
  // An explicit --threads is told apart from the default, since under --mpi the default becomes
  // one thread a process.
  options.threads_given = command_line.app().count("--threads") > 0;
  if (const auto slip = unused_option(options, command_line.app())) return command_line.usage_failure(*slip);
  // Checked here for every task, before any file is opened or any search starts.
  if (const auto problem = abguess::search_limit_problem(options.rules)) return command_line.usage_failure(*problem);
  return command_line.guarded("searching", [&]() {
    if (options.par) return find_par(command_line);
    if (!options.early_path.empty()) return find_early_positions(options, command_line);
    if (options.estimate_samples) return estimate_work(options, command_line);
    if (options.mpi) {
#ifdef ABGUESS_MPI
      return find_strategy_on_cluster(options, command_line, argc, argv);
#else
      // Without an MPI build, --mpi is a usage error; the help text gives 2 as the status of a
      // usage error.
      return command_line.usage_failure(
          "--mpi needs abguess-solve built with MPI: install Open MPI (apt-get install libopenmpi-dev openmpi-bin), "
          "then build with cmake -S . -B build -DABGUESS_MPI=ON");
#endif
    }
    // On one process the search is search_optimal, run on this process's threads.
    return find_strategy(options, command_line, [&options](const abguess::SearchGame& game,
                                                           const abguess::SearchOptions& search) {
      return abguess::search_optimal(game, options.objective, search);
    });
  });
}
