// abguess-solve: finds a strategy of least total guesses by exact search,
// prints what it costs and writes it as text, one line per decision.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include <unistd.h>

#include "adversary.h"
#include "command_line.h"
#include "early_positions.h"
#include "search.h"
#include "search_game.h"
#include "strategy_text.h"

namespace {

using abguess::Objective;
using Clock = std::chrono::steady_clock;

// Exit status for a bad option, or for an option combination this program refuses, as the help's
// closing line states.
constexpr int USAGE_ERROR = 2;
// Exit status when the report, the table or the strategy file cannot be written, and also when the
// replayed strategy's total disagrees with the searched one.
constexpr int OUTPUT_ERROR = 1;

// Depth first, answers in ascending order, so that the same strategy is
// always written the same way and a change shows as a small diff.
void write_decisions(const abguess::SearchGame& game, const abguess::SearchStrategy& strategy, int node,
                     std::vector<abguess::AnswerPair>& path, std::ostream& out) {
  // A node holds one guess and, for each answer class, the index of the following node, or NO_NODE
  // where nothing follows that answer.
  const abguess::StrategyNode& decision = strategy.nodes[node];
  // The line shows the answers that led here, then the guess; at the root, path is empty.
  out << abguess::decision_line(path, game.text(decision.guess)) << '\n';
  for (int a = 0; a < game.answer_classes(); ++a) {
    // Answers without a child get no line, since no decision follows them.
    if (decision.next[a] == abguess::StrategyNode::NO_NODE) continue;
    // The answer is pushed before the recursive call and popped after it, so each subtree sees
    // exactly the answers from the root to it, and path is as the caller left it on return.
    path.push_back({game.answer_a(static_cast<abguess::AnswerClass>(a)), game.answer_b(static_cast<abguess::AnswerClass>(a))});
    write_decisions(game, strategy, decision.next[a], path, out);
    path.pop_back();
  }
}

}  // namespace

// Three modes are chosen by the options and tried in this order: --par, then --early-positions
// when a file is named, else the full search; each returns its own exit status.
int main(int argc, char** argv) {
  abguess::CommandLine command_line(
      "abguess-solve",
      "Finds a strategy of least total guesses for the A/B guessing game by exact search, from the first guess "
      "0123, and writes it as text; or works out the exact value of every position after one or two rows "
      "(--early-positions), or the par of the game against the honest adversary (--par).",
      "Exit status: 0 done, 1 a file or the report could not be written, 2 usage error.", ABGUESS_VERSION);
  CLI::App& app = command_line.app();
  std::string objective_name = "named";
  std::string out_path;
  int positions = 4;
  int symbols = 10;
  // hardware_concurrency may report 0 when it cannot tell; the max keeps the default at one thread
  // or more.
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  app.add_option("--objective", objective_name,
                 "named (default): count the guesses shown until one code is left (abguess's count); "
                 "guessed: count until the code itself is guessed (the published count)")
      ->check(CLI::IsMember({"named", "guessed"}))
      ->type_name("named|guessed");
  command_line.expect("--objective", "named or guessed");
  app.add_option("--out", out_path, "write the strategy to FILE, one line per decision")->type_name("FILE");
  command_line.expect("--out", "a file name");
  app.add_option("--positions", positions, "digits in a code, 1 to 4 (default 4; fewer: a smaller game, for checking)")
      ->check(CLI::Range(1, abguess::MAX_POSITIONS))
      ->type_name("N");
  command_line.expect("--positions", "a whole number from 1 to 4");
  app.add_option("--symbols", symbols, "digits to choose from, up to 10 (default 10)")
      ->check(CLI::Range(1, abguess::MAX_SYMBOLS))
      ->type_name("N");
  command_line.expect("--symbols", "a whole number from 1 to 10, at least --positions");
  app.add_option("--threads", threads, "searching threads (default: one per core)")
      ->check(CLI::Range(1, 64))
      ->type_name("N");
  command_line.expect("--threads", "a whole number from 1 to 64");
  std::string early_out;
  std::vector<std::string> early_sample;
  app.add_option("--early-positions", early_out,
                 "instead of a strategy, work out the exact value of every position after one or two rows "
                 "and write the table to FILE (- for standard output)")
      ->type_name("FILE");
  command_line.expect("--early-positions", "a file name");
  bool par = false;
  app.add_flag("--par", par,
               "instead of a strategy, find the par of the game against the adversary that keeps the most codes "
               "(abguess-play --evil): the fewest guesses that surely finish, from the start and after the first "
               "guess");
  app.add_option("--first-answers", early_sample,
                 "with --early-positions: only the positions after these first answers, such as 0A2B 1A1B")
      ->type_name("ANSWER");
  command_line.expect("--first-answers", "answers such as 0A2B");
  // When parse yields a status (help, version or a rejected option), main ends with it before
  // doing any work.
  if (const auto status = command_line.parse(argc, argv)) return *status;
  // The range checks test each option on its own, so the relation between the two is checked here.
  if (symbols < positions) {
    std::cerr << "abguess-solve: --symbols must be at least --positions; try --help\n";
    return USAGE_ERROR;
  }
  // IsMember has already limited the name to two values, so any name but named means guessed.
  const Objective objective = objective_name == "named" ? Objective::Named : Objective::Guessed;

  const abguess::SearchGame game(positions, symbols);
  // Taken before any mode runs, so each printed time covers all of that mode's work.
  const auto start = Clock::now();
  if (par) {
    // Of the size options, --par only checks that they hold their defaults; the strategy search's
    // options play no part in it.
    if (positions != 4 || symbols != 10) {
      std::cerr << "abguess-solve: --par is for the game of 4 of 10 digits; try --help\n";
      return USAGE_ERROR;
    }
    abguess::ParSearch search(false);
    // One row: code 123 with the answer the adversary gives to it while every code is still
    // possible; the message below names that answer 0A1B.
    const std::vector<abguess::Row> first = {{123, abguess::evil_answer(abguess::CodeSet().set(), 123)}};
    const abguess::ParValue after_first = search.par(first);
    // An empty history asks for the par from the very start.
    const abguess::ParValue whole = search.par({});
    std::printf("par of the whole game: %d (first guess %s)\n", whole.par, abguess::code_text(whole.guess).data());
    std::printf("par after 0123 answered 0A1B: %d (with %s)\n", after_first.par,
                abguess::code_text(after_first.guess).data());
    std::printf("time: %.1f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    std::fflush(stdout);
    // Errors on stdout are only checked here, after the flush, since the stream's error flag stays
    // set once a write fails.
    return std::ferror(stdout) != 0 ? OUTPUT_ERROR : 0;
  }
  if (!early_out.empty()) {
    if (positions != 4 || symbols != 10) {
      std::cerr << "abguess-solve: --early-positions is for the game of 4 of 10 digits; try --help\n";
      return USAGE_ERROR;
    }
    std::vector<abguess::AnswerClass> first_answers;
    for (const std::string& text : early_sample) {
      // A shape check only: a digit 0 to 4, A, a digit 0 to 4, B.
      if (text.size() != 4 || text[1] != 'A' || text[3] != 'B' || text[0] < '0' || text[0] > '4' ||
          text[2] < '0' || text[2] > '4') {
        std::cerr << "abguess-solve: --first-answers takes answers such as 0A2B, not '" << text << "'; try --help\n";
        return USAGE_ERROR;
      }
      try {
        // answer_class throws invalid_argument for a pair of counts that has no answer class,
        // which is reported as a usage error.
        first_answers.push_back(game.answer_class(text[0] - '0', text[2] - '0'));
      } catch (const std::invalid_argument&) {
        std::cerr << "abguess-solve: " << text << " is not an answer a guess can get; try --help\n";
        return USAGE_ERROR;
      }
    }
    std::function<void(double)> progress;
    // Progress is shown only on a terminal, since lines rewritten with carriage returns would
    // clutter a log.
    if (isatty(STDERR_FILENO) != 0) {
      progress = [start](double share) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        std::fprintf(stderr, "\r%3.0f%% of the first answers done, %.1f s   ", 100.0 * share, elapsed);
        std::fflush(stderr);
      };
    }
    const abguess::EarlyPositions table =
        abguess::compute_early_positions(game, objective, threads, first_answers, progress);
    // Ends the last progress line so the next message starts on a line of its own.
    if (progress) std::fputc('\n', stderr);
    const std::string text = table.text(game, objective);
    // "-" sends the table to standard output instead of a file.
    if (early_out == "-") {
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
      std::ofstream out(early_out);
      out << text;
      out.close();
      // close flushes the stream, so testing it afterwards also catches a failure of the last
      // buffered write.
      if (!out) {
        std::fprintf(stderr, "abguess-solve: could not write %s\n", early_out.c_str());
        return OUTPUT_ERROR;
      }
    }
    // The timing goes to stderr so that a table sent to stdout holds only the table.
    std::fprintf(stderr, "abguess-solve: early positions worked out in %.1f s on %d threads\n",
                 std::chrono::duration<double>(Clock::now() - start).count(), threads);
    std::fflush(stdout);
    if (std::ferror(stdout) != 0) {
      std::fprintf(stderr, "abguess-solve: could not write to standard output\n");
      return OUTPUT_ERROR;
    }
    return 0;
  }
  abguess::SearchOptions options;
  options.threads = threads;
  if (isatty(STDERR_FILENO) != 0) {
    options.progress = [start](double share) {
      const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      std::fprintf(stderr, "\r%3.0f%% of the first answers solved, %.1f s   ", 100.0 * share, elapsed);
      std::fflush(stderr);
    };
  }
  // The first code, 0123 in the real game: every first guess is a relabelling of it.
  const abguess::SearchReport report = abguess::search_optimal(game, objective, 0, options);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (options.progress) std::fputc('\n', stderr);

  // Played again from the written tree, so what is printed is what the
  // strategy does, not what the search believed.
  const abguess::StrategyCount count = abguess::count_guesses(game, report.strategy, objective);
  // Code 0 is the first guess the search started from, so its text is printed as the first guess.
  std::printf("game: %d of %d digits, %d codes; objective: %s; first guess %s\n", positions, symbols,
              game.size(), objective_name.c_str(), game.text(0).c_str());
  // The mean is the total over all codes: for example, a total of 20 over 5 codes prints 4.0000.
  std::printf("least total: %lld (mean %.4f)\n", static_cast<long long>(report.total),
              static_cast<double>(report.total) / game.size());
  std::printf("guesses, secrets:");
  // Index 0 is skipped; entry g counts the secrets the strategy finishes in exactly g guesses.
  for (std::size_t g = 1; g < count.secrets_by_guesses.size(); ++g) {
    std::printf(" %zu:%lld", g, static_cast<long long>(count.secrets_by_guesses[g]));
  }
  std::printf("\nworst case: %d guesses\n", count.worst());
  std::printf("decisions: %zu\n", report.strategy.nodes.size());
  std::printf("positions searched: %llu\n", static_cast<unsigned long long>(report.positions));
  std::printf("time: %.1f s on %d threads\n", seconds, threads);
  // The statistics above are printed from the replay either way; a total that differs from the
  // searched one still ends with status 1 and no file written.
  if (count.total() != report.total) {
    std::fprintf(stderr, "abguess-solve: the strategy found plays %lld, not the %lld searched\n",
                 static_cast<long long>(count.total()), static_cast<long long>(report.total));
    return OUTPUT_ERROR;
  }

  if (!out_path.empty()) {
    std::ofstream out(out_path);
    out << "# A strategy of least total guesses for the A/B game, objective " << objective_name << ".\n"
        << "# Each line: the answers so far, then the next guess. Total " << report.total << " over "
        << game.size() << " secrets.\n"
        << "# Written by: abguess-solve --objective " << objective_name;
    // Sizes are named only when they differ from the defaults, so the header gives the command
    // that writes this file.
    if (positions != 4 || symbols != 10) out << " --positions " << positions << " --symbols " << symbols;
    out << " --out FILE\n";
    std::vector<abguess::AnswerPair> path;
    // The tree's root is node 0, and the path starts empty.
    write_decisions(game, report.strategy, 0, path, out);
    out.close();
    if (!out) {
      std::fprintf(stderr, "abguess-solve: could not write %s\n", out_path.c_str());
      return OUTPUT_ERROR;
    }
  }
  std::fflush(stdout);
  // The same sticky-error check as in the other modes, made after the strategy file, so a failed
  // report still gives status 1.
  if (std::ferror(stdout) != 0) {
    std::fprintf(stderr, "abguess-solve: could not write to standard output\n");
    return OUTPUT_ERROR;
  }
  return 0;
}
