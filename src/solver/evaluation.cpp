#include "solver/evaluation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>

#include "core/parallel.h"

#include "core/store.h"

namespace abguess {

namespace {

class TreeWalk {
 public:
  TreeWalk(Strategy& strategy, StrategyResult& result, const Rules& rules)
      : strategy_(strategy), result_(result), rules_(rules), answers_(possible_scores(rules)) {}

  // `shown` has just been shown as guess number `guesses`, with `store` live.
  void answer_every_way(const Store& store, Code shown, int guesses) {
    // Each depth has its own working store and answers, sized once, so
    // the walk allocates nothing after its first descent.
    const std::size_t depth = static_cast<std::size_t>(guesses) - 1;
    if (levels_.size() <= depth) levels_.resize(depth + 1);
    Level& level = levels_[depth];
    // Each live code's answer to `shown` is scored once, not once per
    // possible answer: splitting the store is then only comparisons.
    level.answer_of.resize(static_cast<std::size_t>(store.ln));
    if (rules_.is_classic()) {
      for (int c = 0; c < store.ln; ++c) level.answer_of[c] = guess(store.l[c], shown);
    } else {
      for (int c = 0; c < store.ln; ++c) level.answer_of[c] = score(rules_, store.l[c], shown);
    }
    Store& next = level.next;
    next.rules = rules_;
    if (next.l.size() < static_cast<std::size_t>(store.ln)) next.l.resize(static_cast<std::size_t>(store.ln));
    for (const Score answer : answers_) {
      next.ln = 0;
      for (int c = 0; c < store.ln; ++c) {
        if (level.answer_of[c] == answer) next.l[next.ln++] = store.l[c];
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
    result_.tally_with_final.record(unseen ? guesses + 1 : guesses);
    if (unseen) ++result_.announced_unseen;
  }

  struct Level {
    std::vector<Score> answer_of;
    Store next;
  };

  Strategy& strategy_;
  StrategyResult& result_;
  Rules rules_;
  std::vector<Score> answers_;
  std::deque<Level> levels_;  // a deque: deeper levels added never move the ones in use
  std::vector<Row> turns_;
};

}  // namespace

void StrategyResult::add(const StrategyResult& other) {
  tally.add(other.tally);
  tally_with_final.add(other.tally_with_final);
  announced_unseen += other.announced_unseen;
}

StrategyResult evaluate_first_guess(Code first, Strategy& strategy, const Rules& rules) {
  StrategyResult result;
  Store full;
  reset(full, rules);
  TreeWalk(strategy, result, rules).answer_every_way(full, first, 1);
  std::sort(result.worst_secrets.begin(), result.worst_secrets.end());
  return result;
}

std::vector<StrategyResult> evaluate_first_guesses(const std::vector<Code>& firsts,
                                                   const std::function<std::unique_ptr<Strategy>()>& make_strategy,
                                                   int workers, const std::function<void(int done)>& tick,
                                                   const Rules& rules) {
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
    results[task] = evaluate_first_guess(firsts[task], *strategies[worker], rules);
    ++done;
  });
  return results;
}

}  // namespace abguess
