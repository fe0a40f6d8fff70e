#include "evaluation.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "parallel.h"

#include "store.h"

namespace abguess {

namespace {

class TreeWalk {
 public:
  TreeWalk(Strategy& strategy, StrategyResult& result) : strategy_(strategy), result_(result) {}

  // `shown` has just been shown as guess number `guesses`, with `store` live.
  void answer_every_way(const Store& store, Code shown, int guesses) {
    // Each live code's answer to `shown` is scored once, not once per
    // possible answer: splitting the store is then only comparisons.
    std::array<Score, MAX> answer_of;
    for (int c = 0; c < store.ln; ++c) answer_of[c] = guess(store.l[c], shown);
    Store next;
    for (const Score answer : POSSIBLE_SCORES) {
      next.ln = 0;
      for (int c = 0; c < store.ln; ++c) {
        if (answer_of[c] == answer) next.l[next.ln++] = store.l[c];
      }
      if (next.ln == 0) continue;
      if (next.ln == 1) {
        found(next.l[0], guesses, next.l[0] != shown);
        continue;
      }
      turns_.push_back({shown, answer});
      answer_every_way(next, strategy_.next_guess(turns_, next), guesses + 1);
      turns_.pop_back();
    }
  }

 private:
  void found(Code secret, int guesses, bool unseen) {
    if (guesses > result_.tally.worst()) result_.worst_secrets.clear();
    result_.tally.record(guesses);
    if (guesses == result_.tally.worst()) result_.worst_secrets.push_back(secret);
    if (unseen) ++result_.announced_unseen;
  }

  Strategy& strategy_;
  StrategyResult& result_;
  std::vector<Row> turns_;
};

}  // namespace

void StrategyResult::add(const StrategyResult& other) {
  tally.add(other.tally);
  announced_unseen += other.announced_unseen;
}

StrategyResult evaluate_first_guess(Code first, Strategy& strategy) {
  StrategyResult result;
  Store full;
  reset(full);
  TreeWalk(strategy, result).answer_every_way(full, first, 1);
  std::sort(result.worst_secrets.begin(), result.worst_secrets.end());
  return result;
}

std::vector<StrategyResult> evaluate_first_guesses(const std::vector<Code>& firsts,
                                                   const std::function<std::unique_ptr<Strategy>()>& make_strategy,
                                                   int workers, const std::function<void(int done)>& tick) {
  std::vector<StrategyResult> results(firsts.size());
  std::vector<std::unique_ptr<Strategy>> strategies(std::max(1, workers));
  std::atomic<int> done{0};
  ParallelOptions options;
  options.workers = workers;
  if (tick) options.tick = [&tick, &done]() { tick(done.load()); };
  run_in_parallel(static_cast<int>(firsts.size()), options, [&](int task, int worker) {
    // Each thread makes its own strategy: a chooser's working arrays are
    // not to be shared.
    if (!strategies[worker]) strategies[worker] = make_strategy();
    results[task] = evaluate_first_guess(firsts[task], *strategies[worker]);
    ++done;
  });
  return results;
}

}  // namespace abguess
