// abguess-hint: the exact analysis of a game in which you guess.
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "analysis/analysis.h"
#include "programs/command_line.h"
#include "dialogue/console.h"
#include "dialogue/hint_dialogue.h"
#include "core/parallel.h"
#include "text/report_format.h"
#include "text/row_reader.h"
#include "search/search_game.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;  // also: the rows given contradict each other

constexpr const char* DESCRIPTION =
    "Exact hints for the player who guesses in the A/B game (Bulls and Cows). Type each guess and its "
    "answer, such as 0123 1A2B; after each row abguess-hint shows the codes left, the best next guess with "
    "the expected number of guesses left, and what your guess cost against the best one. Give rows as "
    "arguments (0123:1A2B 4567:0A1B) for one report and exit.";

constexpr const char* EXIT_STATUSES =
    "Exit status: 0 done; 1 the rows given contradict each other, or reading or writing failed; "
    "2 usage error.";

// Defaults match the help text: 10 codes listed, 2 seconds per search, and one thread per core.
struct Options {
  std::vector<std::string> rows;
  abguess::Objective objective = abguess::Objective::Guessed;
  int list = 10;
  double seconds = abguess::DEFAULT_SEARCH_SECONDS;
  int threads = abguess::available_cores();
  bool json = false;
  std::optional<int> max_guesses;  // every figure within so many guesses in all
};

// rows may be empty when only --json was given, which reports the game before any guess.
int one_shot(const Options& options, const abguess::CommandLine& command_line, abguess::Analysis& analysis,
             const std::vector<abguess::Row>& rows, std::chrono::steady_clock::duration budget) {
  // A person waiting at a terminal hears that the search is thinking.
  abguess::TerminalWaitNotice notice;
  // The lambda is called at once so that report can be const. The deadline is set from now() just
  // before the search, so parsing and setup take nothing from the budget.
  const abguess::Report report = [&] {
    // The notice is active only inside the lambda, so it ends before any of the report is written.
    const abguess::NoticeScope thinking(&notice);
    return analysis.report(rows, std::chrono::steady_clock::now() + budget);
  }();
  if (options.json) {
    std::cout << abguess::report_json(report, command_line.notation()) << '\n';
  } else {
    std::vector<std::string> lines = abguess::report_lines(report, options.list, command_line.notation());
    // The line saying what is counted is put first, ahead of the report's own lines.
    lines.insert(lines.begin(), abguess::counting_text(report.objective, command_line.rules()));
    for (const std::string& line : lines) {
      for (const std::string& fitted : abguess::fit_to_screen(line)) std::cout << fitted << '\n';
    }
  }
  // Contradictory rows still get their report written, but the status becomes 1.
  return command_line.finish_writing(report.conflict ? EXIT_FAILED : EXIT_DONE);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  abguess::CommandLine command_line("abguess-hint", DESCRIPTION, EXIT_STATUSES);
  CLI::App& app = command_line.app();
  app.add_option("rows", options.rows, "rows to analyse, each a guess and its answer such as 0123:1A2B")
      ->type_name("ROW");
  command_line.add_objective(options.objective,
                             "guessed: count every guess until the code is answered 4A 0B (default); named: count "
                             "as abguess does, done once one code is left");
  // Any count of codes the rules may have.
  app.add_option("--list", options.list, "list the codes left when at most N (default 10)")
      ->check(CLI::Range(0, abguess::MOST_LISTED))
      ->type_name("N");
  command_line.expect("--list", "a whole number from 0 to " + std::to_string(abguess::MOST_LISTED));
  command_line.add_max_guesses(options.max_guesses,
                               "count only strategies that find every code within N guesses in all, the rows "
                               "given included (1 to 20); names the row after which none can");
  command_line.add_seconds(options.seconds,
                           "seconds to search for one answer (default 2); past it the best guess found is shown "
                           "with its proven bound");
  command_line.add_threads(options.threads);
  app.add_flag("--json", options.json, "print the report of the rows given as one JSON object");
  command_line.add_rules();
  if (const auto status = command_line.parse(argc, argv)) return *status;
  const abguess::Notation& notation = command_line.notation();
  // Rules too large for the exact search are refused here as a usage error, since every answer of
  // this program is an exact analysis.
  if (const auto problem = abguess::search_limit_problem(notation.rules())) return command_line.usage_failure(*problem);

  std::vector<abguess::Row> rows;
  // Row numbers in messages count from 1. The first bad row stops the program with status 2,
  // before any analysis is built.
  for (std::size_t k = 0; k < options.rows.size(); ++k) {
    const abguess::RowRead read = abguess::parse_row(options.rows[k], notation);
    if (read.problem != abguess::RowProblem::None) {
      return command_line.usage_failure("row " + std::to_string(k + 1) + ", '" + options.rows[k] +
                                        "': " + abguess::row_argument_problem_text(read, notation));
    }
    rows.push_back(read.row);
  }
  // The budget is converted once; each search turns it into its own deadline.
  const auto budget = abguess::seconds_to_duration(options.seconds);
  return command_line.guarded("analysing", [&]() {
    abguess::Analysis analysis(options.objective, notation.rules(), options.threads, options.max_guesses);
    // Rows or --json give one report and an exit; otherwise the interactive dialogue runs on the
    // console.
    if (!rows.empty() || options.json) return one_shot(options, command_line, analysis, rows, budget);
    abguess::Console console;
    abguess::TerminalWaitNotice notice;
    const auto editor = abguess::terminal_line_source();
    // A system_error from the dialogue is reported under the program's name with status 1; any
    // other exception reaches guarded and becomes failure("analysing", …).
    try {
      abguess::HintDialogue dialogue(console.in, console.out, analysis, abguess::HintOptions{options.list, budget, notation},
                                     &notice, editor.get());
      dialogue.run();
    } catch (const std::system_error& failure) {
      std::cerr << "abguess-hint: " << failure.what() << '\n';
      return EXIT_FAILED;
    }
    return EXIT_DONE;
  });
}
