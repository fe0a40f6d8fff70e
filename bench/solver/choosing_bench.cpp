// How long the solver takes to choose a guess, and to play every secret.
//
// The heaviest pass of a game comes after the first guess 0123 is answered
// 0A 1B: 1440 live codes, 480 of them sampled.  The product's pass and the
// step-by-step reference are timed on that same store in one run, so their
// ratio is measured, not assumed.
#include <benchmark/benchmark.h>

#include <memory>

#include "solver/chooser.h"
#include "solver/classic_strategy.h"
#include "solver/evaluation.h"
#include "reference_chooser.h"
#include "core/rules.h"
#include "core/store.h"

namespace {

constexpr abguess::Code FIRST_GUESS = 123;   // 0123
constexpr abguess::Score HEAVIEST_ANSWER = 1;  // 0A 1B

const abguess::Store& heaviest_store() {
  static const abguess::Store store = [] {
    abguess::Store s;
    abguess::reset(s);
    abguess::filter(s, FIRST_GUESS, HEAVIEST_ANSWER);
    return s;
  }();
  return store;
}

void BM_HeaviestPassProduct(benchmark::State& state) {
  const abguess::Store& store = heaviest_store();
  auto chooser = std::make_unique<abguess::GuessChooser>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(chooser->choose(store));
  }
  state.counters["live"] = store.ln;
}
BENCHMARK(BM_HeaviestPassProduct)->Unit(benchmark::kMicrosecond);

void BM_HeaviestPassReference(benchmark::State& state) {
  const abguess::Store& store = heaviest_store();
  for (auto _ : state) {
    benchmark::DoNotOptimize(abguess::testing::reference_choose(store));
  }
  state.counters["live"] = store.ln;
}
BENCHMARK(BM_HeaviestPassReference)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole strategy from one first guess: 5040 games, each distinct store
// weighed once.
void BM_EvaluateFirstGuess(benchmark::State& state) {
  auto classic = std::make_unique<abguess::ClassicStrategy>();
  for (auto _ : state) {
    const abguess::StrategyResult result = abguess::evaluate_first_guess(FIRST_GUESS, *classic);
    benchmark::DoNotOptimize(result.tally.guesses());
  }
}
BENCHMARK(BM_EvaluateFirstGuess)->Unit(benchmark::kMillisecond);

// One reply of the classic strategy under the largest rules, 6 positions of
// 10 symbols with repeats (1,000,000 codes): the first answer filters the
// whole store, then the chooser picks the next guess.  The secret and the
// first guess are fixed, so every run does the same work.
void BM_LargestRulesFirstReply(benchmark::State& state) {
  const abguess::Rules rules{6, 10, true};
  abguess::Store full;
  abguess::reset(full, rules);
  abguess::Store live;
  auto chooser = std::make_unique<abguess::GuessChooser>();
  constexpr abguess::Code first = 1122;    // 001122
  constexpr abguess::Code secret = 123456;
  for (auto _ : state) {
    abguess::filter_into(full, first, abguess::score(rules, secret, first), live);
    benchmark::DoNotOptimize(chooser->choose(live));
  }
  state.counters["live"] = live.ln;
}
BENCHMARK(BM_LargestRulesFirstReply)->Unit(benchmark::kMillisecond);

// The classic strategy's whole distribution under 5 positions of 8 symbols
// with repeats (32768 codes), from one first guess.
void BM_EvaluateFiveOfEightRepeats(benchmark::State& state) {
  const abguess::Rules rules{5, 8, true};
  auto classic = std::make_unique<abguess::ClassicStrategy>();
  for (auto _ : state) {
    const abguess::StrategyResult result = abguess::evaluate_first_guess(1234, *classic, rules);  // 01234
    benchmark::DoNotOptimize(result.tally.guesses());
  }
}
BENCHMARK(BM_EvaluateFiveOfEightRepeats)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
