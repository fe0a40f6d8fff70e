// How long abguess-hint takes to answer a row: the grade of the row's guess
// and the best next guess, exactly, from a fresh analysis on every core, as
// abguess-hint searches (nothing remembered from earlier questions, as in a
// one-shot run).
//
// The positions come from simulated games with a fixed seed, of four kinds
// of player: one who always guesses a code still possible, one who guesses
// any code at all, one who rearranges the digits of the guess before
// (every other guess), and one who keeps two digits of the guess before
// and draws the rest.  People play the last two ways, and they leave large
// sets with few symmetries.  Each benchmark times every position with the
// given number of rows once and reports the median and the slowest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/adversary.h"
#include "analysis/analysis.h"
#include "core/code_set.h"
#include "core/notation.h"
#include "core/parallel.h"
#include "analysis/rows.h"

namespace {

using abguess::Row;
using Clock = std::chrono::steady_clock;

constexpr int GAMES_PER_PLAYER = 20;
constexpr int MOST_ROWS = 8;

enum class Player { GuessesCodesLeft, GuessesAnyCode, Rearranges, ReusesDigits };

const char* player_label(Player player) {
  switch (player) {
    case Player::GuessesCodesLeft: return "guesses codes left";
    case Player::GuessesAnyCode: return "guesses any code";
    case Player::Rearranges: return "rearranges digits";
    case Player::ReusesDigits: return "reuses two digits";
  }
  return "";
}

// A code with the digits of `code` in another order.
abguess::Code rearranged(abguess::Code code, std::mt19937& random) {
  std::array<int, 4> digits{};
  for (int p = 0; p < 4; ++p) digits[p] = abguess::digit_at(code, p);
  const std::array<int, 4> before = digits;
  while (digits == before) std::shuffle(digits.begin(), digits.end(), random);
  return ((digits[0] * 10 + digits[1]) * 10 + digits[2]) * 10 + digits[3];
}

// A code that keeps two digits of `code` in their places and draws others.
abguess::Code reusing_two(abguess::Code code, std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, abguess::CODE_COUNT - 1);
  for (;;) {
    const abguess::Code other = abguess::code_at(pick(random));
    if (abguess::guess(code, other) / 10 == 2) return other;
  }
}

abguess::Code next_guess(Player player, const std::vector<Row>& rows, std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, abguess::CODE_COUNT - 1);
  const abguess::Code any = abguess::code_at(pick(random));
  switch (player) {
    case Player::GuessesCodesLeft: {
      const std::vector<abguess::Code> left = abguess::codes_in(abguess::codes_fitting(rows));
      return left[std::uniform_int_distribution<std::size_t>(0, left.size() - 1)(random)];
    }
    case Player::GuessesAnyCode: return any;
    case Player::Rearranges: return rows.size() % 2 == 1 ? rearranged(rows.back().guess, random) : any;
    case Player::ReusesDigits: return rows.empty() ? any : reusing_two(rows.back().guess, random);
  }
  return any;
}

std::vector<std::vector<Row>> simulated_games(Player player) {
  // The first two players' seeds are those the README's figures came from.
  constexpr std::array<unsigned, 4> SEEDS = {2026, 1212, 4711, 815};
  std::mt19937 random(SEEDS[static_cast<std::size_t>(player)]);
  std::uniform_int_distribution<int> pick(0, abguess::CODE_COUNT - 1);
  std::vector<std::vector<Row>> games;
  for (int game = 0; game < GAMES_PER_PLAYER; ++game) {
    const abguess::Code secret = abguess::code_at(pick(random));
    std::vector<Row> rows;
    while (rows.size() < MOST_ROWS && (rows.empty() || rows.back().answer != abguess::EXACT)) {
      const abguess::Code g = next_guess(player, rows, random);
      rows.push_back({g, abguess::guess(secret, g)});
    }
    games.push_back(rows);
  }
  return games;
}

// Every position of the simulated games after `rows` rows (3: three or more).
void BM_AnswerARow(benchmark::State& state) {
  const int rows_wanted = static_cast<int>(state.range(0));
  const auto player = static_cast<Player>(state.range(1));
  std::vector<std::vector<Row>> positions;
  for (const std::vector<Row>& game : simulated_games(player)) {
    for (std::size_t k = 1; k <= game.size(); ++k) {
      const bool wanted = rows_wanted < 3 ? static_cast<int>(k) == rows_wanted : static_cast<int>(k) >= 3;
      if (wanted) positions.emplace_back(game.begin(), game.begin() + static_cast<long>(k));
    }
  }
  std::vector<double> seconds;
  for (auto _ : state) {
    seconds.clear();
    for (const std::vector<Row>& rows : positions) {
      abguess::Analysis analysis(abguess::Objective::Guessed, {}, abguess::available_cores());
      const auto start = Clock::now();
      const auto no_limit = start + std::chrono::hours(1);
      const std::span<const Row> all(rows);
      benchmark::DoNotOptimize(analysis.grade(all.first(all.size() - 1), all.back(), no_limit));
      benchmark::DoNotOptimize(analysis.position(all, std::chrono::hours(1)));
      seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["median_ms"] = seconds.empty() ? 0 : 1000 * seconds[seconds.size() / 2];
  state.counters["slowest_ms"] = seconds.empty() ? 0 : 1000 * seconds.back();
  state.SetLabel(player_label(player));
}
BENCHMARK(BM_AnswerARow)
    ->ArgsProduct({{1, 2, 3}, {0, 1, 2, 3}})
    ->ArgNames({"rows", "player"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// How long a hint against the adversary takes when its par is not known
// yet: the par after two or three random guesses (the adversary answering),
// from a fresh search each.
void BM_ParOfAPosition(benchmark::State& state) {
  const int guesses = static_cast<int>(state.range(0));
  std::mt19937 random(5);
  std::uniform_int_distribution<int> pick(0, abguess::CODE_COUNT - 1);
  std::vector<std::vector<Row>> positions;
  for (int game = 0; game < 8; ++game) {
    std::vector<Row> rows;
    for (int k = 0; k < guesses; ++k) {
      const abguess::Code g = abguess::code_at(pick(random));
      rows.push_back({g, abguess::evil_answer(abguess::codes_fitting(rows), g)});
    }
    positions.push_back(rows);
  }
  std::vector<double> seconds;
  for (auto _ : state) {
    seconds.clear();
    for (const std::vector<Row>& rows : positions) {
      abguess::ParSearch pars;
      const auto start = Clock::now();
      benchmark::DoNotOptimize(pars.par(rows));
      seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["median_ms"] = 1000 * seconds[seconds.size() / 2];
  state.counters["slowest_ms"] = 1000 * seconds.back();
}
BENCHMARK(BM_ParOfAPosition)->Arg(2)->Arg(3)->ArgNames({"guesses"})->Iterations(1)->Unit(benchmark::kMillisecond);


// A long session, as abguess-hint or abguess-play run for an evening: one
// analysis and one par search answer 1000 positions in turn, and the
// memory they keep stays within its limit.  Reports the process's
// resident memory after 250 positions and after 1000 (the goal: at most
// 1.25 times the first, plus 8 MB), its most while the session ran, and
// the sets each search remembers at the end.
long resident_kilobytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  long kilobytes = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1) break;
  }
  std::fclose(status);
  return kilobytes;
}

void BM_LongSession(benchmark::State& state) {
  constexpr int POSITIONS = 1000;
  constexpr int FIRST_MARK = 250;
  std::mt19937 random(77);
  std::uniform_int_distribution<int> pick(0, abguess::CODE_COUNT - 1);
  for (auto _ : state) {
    abguess::Analysis analysis(abguess::Objective::Guessed);
    abguess::ParSearch pars;
    long most = 0;
    for (int k = 1; k <= POSITIONS; ++k) {
      // Three or four rows of any codes: positions that are searched, not
      // looked up.
      const abguess::Code secret = abguess::code_at(pick(random));
      std::vector<Row> rows;
      const int count = 3 + k % 2;
      while (static_cast<int>(rows.size()) < count) {
        const abguess::Code g = abguess::code_at(pick(random));
        rows.push_back({g, abguess::guess(secret, g)});
      }
      benchmark::DoNotOptimize(analysis.position(rows, std::chrono::seconds(2)));
      std::vector<Row> evil;
      for (const Row& row : rows) evil.push_back({row.guess, abguess::evil_answer(abguess::codes_fitting(evil), row.guess)});
      benchmark::DoNotOptimize(pars.par(evil, Clock::now() + std::chrono::seconds(2)));
      most = std::max(most, resident_kilobytes());
      if (k == FIRST_MARK) state.counters["MB_after_250"] = static_cast<double>(resident_kilobytes()) / 1024;
    }
    state.counters["MB_after_1000"] = static_cast<double>(resident_kilobytes()) / 1024;
    state.counters["MB_most"] = static_cast<double>(most) / 1024;
    state.counters["analysis_sets"] = static_cast<double>(analysis.memory_entries());
    state.counters["par_sets"] = static_cast<double>(pars.memory_entries());
  }
}
BENCHMARK(BM_LongSession)->Iterations(1)->Unit(benchmark::kSecond);

// A one-shot abguess-hint as a user runs it, the whole process from start
// to exit, start-up included, on every core: the rows of each simulated
// game of a player, after three rows and more, given as arguments.
// Reports the median and the slowest process.
// abguess-hint's argument vector for posix_spawn: its path, the
// arguments, a null.
std::vector<char*> hint_argv(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ABGUESS_HINT_BINARY));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

double seconds_of_process(const std::vector<std::string>& arguments) {
  std::vector<char*> argv = hint_argv(arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, ABGUESS_HINT_BINARY, &actions, nullptr, argv.data(), environ) != 0) return 0;
  int status = 0;
  waitpid(child, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_OneShotHintProcess(benchmark::State& state) {
  const auto player = static_cast<Player>(state.range(0));
  std::vector<std::vector<std::string>> positions;
  for (const std::vector<Row>& game : simulated_games(player)) {
    for (std::size_t k = 3; k <= game.size(); ++k) {
      std::vector<std::string> arguments;
      for (std::size_t i = 0; i < k; ++i) {
        arguments.push_back(abguess::code_string(game[i].guess) + ":" + abguess::answer_text(game[i].answer));
      }
      positions.push_back(arguments);
    }
  }
  std::vector<double> seconds;
  std::string slowest_rows;
  for (auto _ : state) {
    seconds.clear();
    double slowest = 0;
    for (const auto& arguments : positions) {
      seconds.push_back(seconds_of_process(arguments));
      if (seconds.back() < slowest) continue;
      slowest = seconds.back();
      slowest_rows.clear();
      for (const std::string& row : arguments) slowest_rows += (slowest_rows.empty() ? "" : " ") + row;
    }
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["median_ms"] = 1000 * seconds[seconds.size() / 2];
  state.counters["slowest_ms"] = 1000 * seconds.back();
  state.SetLabel(std::string(player_label(player)) + "; slowest: " + slowest_rows);
}
BENCHMARK(BM_OneShotHintProcess)
    ->DenseRange(0, 3)
    ->ArgNames({"player"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The coach under the largest rules, as a whole process at the default
// --time: games of a player who always guesses a code still possible,
// drawn with a fixed seed, each position after two rows and more given to
// abguess-hint --json.  Reports the median and the slowest process, the
// share of reports whose every figure is proven (the first row's grade
// included, which weighs the opening of the whole game), the share whose
// best next guess is, and the most memory a process held.
struct LargeRulesCase {
  const char* label;
  abguess::Rules rules;
  std::vector<std::string> options;
};

const std::vector<LargeRulesCase>& large_rules_cases() {
  static const std::vector<LargeRulesCase> cases = {
      {"5 of 8, repeats", abguess::Rules{5, 8, true}, {"--positions", "5", "--symbols", "8", "--repeats"}},
      {"5 of 10", abguess::Rules{5, 10, false}, {"--positions", "5"}},
      {"4 of 10, repeats", abguess::Rules{4, 10, true}, {"--positions", "4", "--repeats"}},
      {"4 of 9, repeats", abguess::Rules{4, 9, true}, {"--positions", "4", "--symbols", "9", "--repeats"}},
  };
  return cases;
}

constexpr int LARGE_RULES_GAMES = 6;

std::vector<std::vector<std::string>> positions_of_consistent_player(const abguess::Rules& rules) {
  const abguess::Notation notation(rules);
  const abguess::CodeSpace& space = abguess::code_space(rules);
  std::mt19937 random(2026);
  std::vector<std::vector<std::string>> positions;
  for (int game = 0; game < LARGE_RULES_GAMES; ++game) {
    const abguess::Code secret = space.code_at(std::uniform_int_distribution<int>(0, space.size() - 1)(random));
    std::vector<Row> rows;
    std::vector<std::string> texts;
    for (;;) {
      const std::vector<abguess::Code> left = space.codes_in(abguess::codes_fitting(rows, rules));
      if (left.size() <= 1) break;
      const abguess::Code g = left[std::uniform_int_distribution<std::size_t>(0, left.size() - 1)(random)];
      rows.push_back({g, abguess::score(rules, g, secret)});
      texts.push_back(notation.text(g) + ":" + abguess::answer_text(rows.back().answer));
      if (g == secret) break;
      if (rows.size() >= 2) positions.push_back(texts);
    }
  }
  return positions;
}

struct ProcessRun {
  double seconds = 0;
  long peak_kilobytes = 0;
  std::string out;
};

ProcessRun run_hint_process(const std::vector<std::string>& arguments) {
  ProcessRun run;
  char path[] = "/tmp/abguess_bench_XXXXXX";
  const int file = mkstemp(path);
  if (file < 0) return run;
  std::vector<char*> argv = hint_argv(arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, file, 1);
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, ABGUESS_HINT_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peak_kilobytes = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  char buffer[4096];
  lseek(file, 0, SEEK_SET);
  for (ssize_t got = 0; (got = read(file, buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<std::size_t>(got));
  close(file);
  unlink(path);
  return run;
}

void BM_HintUnderLargestRules(benchmark::State& state) {
  const LargeRulesCase& rules_case = large_rules_cases()[static_cast<std::size_t>(state.range(0))];
  const auto positions = positions_of_consistent_player(rules_case.rules);
  std::vector<double> seconds;
  long peak = 0;
  int proven = 0;       // every figure of the report
  int best_proven = 0;  // the best next guess
  for (auto _ : state) {
    seconds.clear();
    for (const auto& rows : positions) {
      std::vector<std::string> arguments = rules_case.options;
      arguments.push_back("--json");
      arguments.insert(arguments.end(), rows.begin(), rows.end());
      const ProcessRun run = run_hint_process(arguments);
      seconds.push_back(run.seconds);
      peak = std::max(peak, run.peak_kilobytes);
      if (run.out.find("\"proven\":false") == std::string::npos) ++proven;
      // The best next guess alone: the first "proven" after "best".
      constexpr std::string_view PROVEN = "\"proven\":true";
      const std::size_t best = run.out.find("\"best\":{");
      const std::size_t flag = best == std::string::npos ? best : run.out.find("\"proven\":", best);
      if (flag != std::string::npos && run.out.compare(flag, PROVEN.size(), PROVEN) == 0) ++best_proven;
    }
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["median_ms"] = 1000 * seconds[seconds.size() / 2];
  state.counters["slowest_ms"] = 1000 * seconds.back();
  state.counters["proven_pct"] = 100.0 * proven / static_cast<double>(positions.size());
  state.counters["best_proven_pct"] = 100.0 * best_proven / static_cast<double>(positions.size());
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
  state.SetLabel(rules_case.label);
}
BENCHMARK(BM_HintUnderLargestRules)->DenseRange(0, 3)->ArgNames({"rules"})->Iterations(1)->Unit(benchmark::kMillisecond);

// Every search keeps its budget: a one-shot abguess-hint --json under the
// largest rules the exact search takes, the whole process, against the
// --time it was given.  Reports the time past the budget, the process's
// start-up and the strategy built after the deadline included; the goal
// is under 0.2 s.
struct BudgetCase {
  const char* label;
  std::vector<std::string> rules;
};

const std::vector<BudgetCase>& budget_cases() {
  static const std::vector<BudgetCase> cases = {
      {"4 of 9, repeats", {"--positions", "4", "--symbols", "9", "--repeats"}},
      {"4 of 8, repeats", {"--positions", "4", "--symbols", "8", "--repeats"}},
      {"4 of 7, repeats", {"--positions", "4", "--symbols", "7", "--repeats"}},
      {"4 of 6, repeats", {"--mastermind"}},
      {"4 of 10", {}},
  };
  return cases;
}

void BM_BudgetKeptProcess(benchmark::State& state) {
  const BudgetCase& c = budget_cases()[static_cast<std::size_t>(state.range(0))];
  const double budget = static_cast<double>(state.range(1)) / 1000;
  char budget_text[32];
  std::snprintf(budget_text, sizeof budget_text, "%.2f", budget);
  std::vector<std::string> arguments = c.rules;
  for (const char* argument : {"--json", "--time"}) arguments.emplace_back(argument);
  arguments.emplace_back(budget_text);
  // The first row: one answer grades it and finds the next guess.
  arguments.emplace_back(c.rules.empty() || c.rules.front() == "--mastermind" ? "1234:0A1B" : "0123:0A1B");
  double worst_overrun = 0;
  for (auto _ : state) worst_overrun = std::max(worst_overrun, seconds_of_process(arguments) - budget);
  state.counters["past_budget_ms"] = 1000 * worst_overrun;
  state.SetLabel(c.label);
}
BENCHMARK(BM_BudgetKeptProcess)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {10, 500}})
    ->ArgNames({"rules", "budget_ms"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
