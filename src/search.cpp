#include "search.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace abguess {

std::int64_t StrategyCount::total() const {
  std::int64_t sum = 0;
  for (std::size_t g = 0; g < secrets_by_guesses.size(); ++g) sum += static_cast<std::int64_t>(g) * secrets_by_guesses[g];
  return sum;
}

StrategyCount count_guesses(const SearchGame& game, const SearchStrategy& strategy, Objective objective) {
  StrategyCount count;
  // Named: each (decision, answer) with nothing after it must be reached by
  // one secret alone, or the strategy names a code it cannot tell apart.
  std::map<std::pair<int, int>, int> secrets_at_leaf;
  const int deepest = static_cast<int>(strategy.nodes.size()) + 1;
  for (int secret = 0; secret < game.size(); ++secret) {
    int node = 0;
    int guesses = 0;
    for (;;) {
      if (node < 0 || node >= static_cast<int>(strategy.nodes.size()) || guesses > deepest) {
        throw std::logic_error("the strategy has no decision for a secret it must play");
      }
      const StrategyNode& decision = strategy.nodes[node];
      ++guesses;
      const AnswerClass answer = game.answer(decision.guess, secret);
      if (objective == Objective::Guessed && answer == game.exact_class()) break;
      const std::int32_t next = decision.next[answer];
      if (next == StrategyNode::NO_NODE) {
        if (objective == Objective::Guessed) throw std::logic_error("the strategy stops before guessing a secret");
        ++secrets_at_leaf[{node, answer}];
        break;
      }
      node = next;
    }
    if (static_cast<int>(count.secrets_by_guesses.size()) <= guesses) count.secrets_by_guesses.resize(guesses + 1, 0);
    ++count.secrets_by_guesses[guesses];
  }
  for (const auto& [leaf, secrets] : secrets_at_leaf) {
    if (secrets != 1) throw std::logic_error("the strategy names a code while others are still possible");
  }
  return count;
}

SearchReport search_optimal(const SearchGame& game, Objective objective, int first, const SearchOptions& options) {
  const int thread_count = std::max(1, options.threads);
  std::vector<std::unique_ptr<SetSearch>> searchers;
  for (int t = 0; t < thread_count; ++t) searchers.push_back(std::make_unique<SetSearch>(game, objective));

  // The first guess splits every code by its answer.  Each part is solved
  // by trying each second guess (up to relabelling) as a task of its own,
  // so both threads work on the largest parts at once; a part's best total
  // so far, shared, is every task's budget.
  std::vector<CodeIndex> all(game.size());
  for (int c = 0; c < game.size(); ++c) all[c] = static_cast<CodeIndex>(c);
  struct Part {
    std::vector<CodeIndex> codes;
    std::vector<int> second_guesses;  // best first
    int parts_limit = 0;
    std::atomic<int> best{UNBOUNDED};
    int best_guess = -1;
    int best_searcher = 0;
    std::atomic<int> tasks_left{0};
  };
  std::vector<Part> parts(game.answer_classes());
  for (const CodeIndex c : all) parts[game.answer(first, c)].codes.push_back(c);
  struct Task {
    int answer;
    int second_guess;
  };
  std::vector<int> answers;
  for (int a = 0; a < game.answer_classes(); ++a) {
    const bool found = objective == Objective::Guessed && a == game.exact_class();
    if (!parts[a].codes.empty() && !found) answers.push_back(a);
  }
  std::sort(answers.begin(), answers.end(),
            [&parts](int x, int y) { return parts[x].codes.size() > parts[y].codes.size(); });
  std::vector<Task> tasks;
  const std::vector<int> history{first};
  for (const int a : answers) {
    Part& part = parts[a];
    const int n = static_cast<int>(part.codes.size());
    if (n <= 2) {
      // Solved outright, with nothing to share.
      std::vector<int> h = history;
      part.best = searchers[0]->solve(part.codes.data(), n, UNBOUNDED, game.possible_answers(), h, &part.best_guess);
      continue;
    }
    part.second_guesses = searchers[0]->ordered_guesses(part.codes.data(), n, history, part.parts_limit);
    part.tasks_left = static_cast<int>(part.second_guesses.size());
    for (const int g : part.second_guesses) tasks.push_back({a, g});
  }

  std::atomic<std::size_t> next_task{0};
  std::atomic<int> codes_solved{0};
  std::mutex results_mutex;
  const auto work = [&](SetSearch& searcher, int searcher_index) {
    std::vector<int> h = history;
    std::vector<CodeIndex> room(game.size());
    for (std::size_t t = next_task++; t < tasks.size(); t = next_task++) {
      Part& part = parts[tasks[t].answer];
      const int n = static_cast<int>(part.codes.size());
      const int g = tasks[t].second_guess;
      // One above the best so far, so that a guess tying with it is costed
      // exactly and the tie can go to the guess tried first.
      const int budget = part.best.load() + 1;
      const int cost = searcher.guess_cost(part.codes.data(), n, g, budget, part.parts_limit, h, room.data());
      {
        const std::lock_guard lock(results_mutex);
        // Ties go to the guess tried first, so the strategy written does
        // not depend on which thread finished first.
        const auto earlier = [&part](int x, int y) {
          return std::find(part.second_guesses.begin(), part.second_guesses.end(), x) <
                 std::find(part.second_guesses.begin(), part.second_guesses.end(), y);
        };
        if (cost < budget &&
            (cost < part.best.load() || (cost == part.best.load() && earlier(g, part.best_guess)))) {
          part.best = cost;
          part.best_guess = g;
          part.best_searcher = searcher_index;
        }
      }
      if (--part.tasks_left == 0) {
        codes_solved += n;
        if (options.progress) {
          const std::lock_guard lock(results_mutex);
          options.progress(static_cast<double>(codes_solved.load()) / game.size());
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < thread_count; ++t) threads.emplace_back(work, std::ref(*searchers[t]), t);
  work(*searchers[0], 0);
  for (auto& thread : threads) thread.join();

  SearchReport report;
  report.total = game.size();
  StrategyNode root;
  root.guess = first;
  root.next.fill(StrategyNode::NO_NODE);
  report.strategy.nodes.push_back(root);
  for (const int a : answers) {
    Part& part = parts[a];
    report.total += part.best.load();
    std::vector<int> h = history;
    const int n = static_cast<int>(part.codes.size());
    if (n == 1 && objective == Objective::Named) continue;
    report.strategy.nodes[0].next[a] =
        searchers[part.best_searcher]->extract_guessing(part.codes.data(), n, part.best_guess, h, report.strategy);
  }
  for (const auto& searcher : searchers) report.positions += searcher->positions();
  return report;
}

}  // namespace abguess
