// Timing of the exact search: its innermost loop (how every guess splits a
// set) for each size class of the packed counters, and a whole search on a
// smaller game.  The full four-of-ten search is timed by abguess-solve
// itself, which prints its time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "search/search.h"
#include "search/search_game.h"
#include "search/split_scan.h"

namespace {

using abguess::CodeIndex;

using abguess::four_of_ten;

std::vector<CodeIndex> random_set(int n) {
  std::vector<CodeIndex> set(four_of_ten().size());
  for (int c = 0; c < four_of_ten().size(); ++c) set[c] = static_cast<CodeIndex>(c);
  std::mt19937 random(7);
  std::shuffle(set.begin(), set.end(), random);
  set.resize(n);
  std::sort(set.begin(), set.end());
  return set;
}

// Every one of the 5040 guesses' splits of a set of `n` codes.
void BM_ScanEveryGuess(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  abguess::AnswerRows rows(four_of_ten());
  abguess::SplitScanner scanner(rows, abguess::Objective::Named);
  const std::vector<CodeIndex> set = random_set(n);
  std::vector<int> guesses(four_of_ten().size());
  for (int g = 0; g < four_of_ten().size(); ++g) guesses[g] = g;
  std::vector<abguess::SplitSummary> splits;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scanner.scan(set.data(), n, four_of_ten().possible_answers(), guesses, splits));
  }
}
BENCHMARK(BM_ScanEveryGuess)->Arg(8)->Arg(15)->Arg(100)->Arg(255)->Unit(benchmark::kMicrosecond);

// The whole exact search of four of seven (840 codes), one thread.
void BM_SearchFourOfSeven(benchmark::State& state) {
  const abguess::SearchGame game(4, 7);
  const auto objective = state.range(0) == 0 ? abguess::Objective::Named : abguess::Objective::Guessed;
  for (auto _ : state) {
    benchmark::DoNotOptimize(abguess::search_optimal(game, objective, 0).total);
  }
  state.SetLabel(state.range(0) == 0 ? "named" : "guessed");
}
BENCHMARK(BM_SearchFourOfSeven)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Under a limit on guesses, on two threads: the board game's least total
// within 5 guesses (5626), and the digit game's fewest guesses that surely
// finish (7), proven, as `abguess-solve --objective worst` starts.
void BM_BoardGameWithinFive(benchmark::State& state) {
  const abguess::SearchGame board(4, 6, true);
  abguess::SearchOptions options;
  options.threads = 2;
  options.max_guesses = 5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(abguess::search_optimal(board, abguess::Objective::Guessed, options).total);
  }
}
BENCHMARK(BM_BoardGameWithinFive)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DigitGameLeastWorstCase(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(abguess::least_worst_case(four_of_ten(), abguess::Objective::Guessed));
  }
}
BENCHMARK(BM_DigitGameLeastWorstCase)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
