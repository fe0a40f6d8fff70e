#include "search/search.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include <utility>

#include "core/parallel.h"
#include "search/answer_table.h"
#include "search/quick_strategy.h"

namespace abguess {

GuessTally count_guesses(const SearchGame& game, const StrategyTree& strategy, Objective objective) {
  GuessTally count;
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
      const StrategyTree::Node& decision = strategy.nodes[node];
      const int guess = game.index_of_code(decision.guess);
      if (guess < 0) throw std::logic_error("the strategy guesses what is not a code of the game");
      ++guesses;
      const AnswerClass answer = game.answer(guess, secret);
      if (objective == Objective::Guessed && answer == game.exact_class()) break;
      const std::int32_t next = decision.next[game.score(answer)];
      if (next == StrategyTree::NO_NODE) {
        if (objective == Objective::Guessed) throw std::logic_error("the strategy stops before guessing a secret");
        ++secrets_at_leaf[{node, answer}];
        break;
      }
      node = next;
    }
    count.record(guesses);
  }
  for (const auto& [leaf, secrets] : secrets_at_leaf) {
    if (secrets != 1) throw std::logic_error("the strategy names a code while others are still possible");
  }
  return count;
}

namespace {

// The whole-game search.  The first guess splits every code by its answer.
// Each part is solved by trying each second guess (up to relabelling) as a
// task of its own, so both threads work on the largest parts at once; a
// part's best total so far, shared, is every task's budget.
class WholeGameSearch {
 public:
  WholeGameSearch(const SearchGame& game, Objective objective, int first, const SearchOptions& options)
      : game_(game), objective_(objective), first_(first), options_(options),
        threads_(std::max(1, options.threads)), parts_(game.answer_classes()) {
    for (int t = 0; t < threads_; ++t) {
      searchers_.push_back(std::make_unique<SetSearch>(game, objective));
      searchers_.back()->set_deadline(options.deadline);
      searchers_.back()->set_stop(options.stop);
      searchers_.back()->set_max_guesses(options.max_guesses);
      searchers_.back()->set_fewest_at_last(options.fewest_at_last);
      histories_.push_back({first});
      rooms_.emplace_back(game.size());
    }
  }

  SearchReport run() {
    split_by_first_answer();
    if (options_.max_guesses && !every_part_finishes_within_limit()) {
      SearchReport beyond;
      beyond.within_limit = false;
      return beyond;
    }
    ParallelOptions parallel;
    parallel.workers = threads_;
    bool cut_short = false;
    try {
      plan_second_guesses();
      run_in_parallel(static_cast<int>(tasks_.size()), parallel,
                      [this](int task, int worker) { try_second_guess(tasks_[task], worker); });
    } catch (const SearchInterrupted&) {
      cut_short = true;
    }
    // Writing the strategy out is not cut short: what it searches is what
    // the parts' best guesses were costed by, still remembered.
    for (const auto& searcher : searchers_) {
      searcher->set_deadline(std::nullopt);
      searcher->set_stop(nullptr);
    }
    return cut_short ? report_cut_short() : report();
  }

 private:
  struct Part {
    std::vector<CodeIndex> codes;
    std::vector<int> second_guesses;  // best first
    int parts_limit = 0;
    std::atomic<int> best{UNBOUNDED};
    int best_guess = -1;
    int best_searcher = 0;
    std::atomic<int> tasks_left{0};
  };
  struct Task {
    int answer;
    int second_guess;
  };

  int size_of(int answer) const { return static_cast<int>(parts_[answer].codes.size()); }

  // The parts the first guess leaves that still need deciding, largest first.
  void split_by_first_answer() {
    for (int c = 0; c < game_.size(); ++c) parts_[game_.answer(first_, c)].codes.push_back(static_cast<CodeIndex>(c));
    for (int a = 0; a < game_.answer_classes(); ++a) {
      const bool found = objective_ == Objective::Guessed && a == game_.exact_class();
      if (!parts_[a].codes.empty() && !found) answers_.push_back(a);
    }
    std::sort(answers_.begin(), answers_.end(), [this](int x, int y) { return size_of(x) > size_of(y); });
  }

  // Under a limit, whether every part the first guess leaves can be
  // finished within the guesses after it; the largest are asked first.
  bool every_part_finishes_within_limit() {
    std::vector<int> history{first_};
    for (const int a : answers_) {
      if (!searchers_[0]->finishes_within(parts_[a].codes.data(), size_of(a), *options_.max_guesses - 1, history)) {
        return false;
      }
    }
    return true;
  }

  // A task for every second guess worth trying at every part; parts of at
  // most two codes are solved outright, with nothing to share.
  void plan_second_guesses() {
    const std::vector<int> history{first_};
    for (const int a : answers_) {
      Part& part = parts_[a];
      const int n = size_of(a);
      if (n <= 2) {
        std::vector<int> h = history;
        part.best = searchers_[0]->solve(part.codes.data(), n, UNBOUNDED, game_.possible_answers(), h, &part.best_guess);
        continue;
      }
      part.second_guesses = searchers_[0]->ordered_guesses(part.codes.data(), n, history, part.parts_limit);
      part.tasks_left = static_cast<int>(part.second_guesses.size());
      for (const int g : part.second_guesses) tasks_.push_back({a, g});
    }
  }

  void try_second_guess(const Task& task, int worker) {
    Part& part = parts_[task.answer];
    const int n = size_of(task.answer);
    // One above the best so far, so that a guess tying with it is costed
    // exactly and the tie can go to the guess tried first.
    const int budget = std::min(part.best.load() + 1, BEYOND_LIMIT);
    const int cost = searchers_[worker]->guess_cost(part.codes.data(), n, task.second_guess, budget,
                                                    part.parts_limit, histories_[worker], rooms_[worker].data());
    record(part, task.second_guess, cost, budget, worker);
    if (--part.tasks_left == 0) part_solved(n);
  }

  // Ties go to the guess tried first, so the strategy written does not
  // depend on which thread finished first.
  void record(Part& part, int guess, int cost, int budget, int worker) {
    const std::lock_guard lock(results_mutex_);
    const auto rank = [&part](int g) { return std::find(part.second_guesses.begin(), part.second_guesses.end(), g); };
    const bool better = cost < part.best.load() || (cost == part.best.load() && rank(guess) < rank(part.best_guess));
    if (cost < budget && better) {
      part.best = cost;
      part.best_guess = guess;
      part.best_searcher = worker;
    }
  }

  void part_solved(int codes) {
    codes_solved_ += codes;
    if (!options_.progress) return;
    const std::lock_guard lock(results_mutex_);
    options_.progress(static_cast<double>(codes_solved_.load()) / game_.size());
  }

  // The total, and the strategy written by the thread that found each
  // part's best guess (its memory holds what the writing needs).
  SearchReport report() {
    SearchReport report;
    report.total = game_.size();
    report.strategy.add(game_.code(first_));
    for (const int a : answers_) {
      Part& part = parts_[a];
      report.total += part.best.load();
      std::vector<int> h{first_};
      const int n = size_of(a);
      if (n == 1 && objective_ == Objective::Named) continue;
      SetSearch& writer = *searchers_[part.best_searcher];
      // Under the tie-break the writer picks the guess among those of the
      // part's least cost; else the guess the search found first.
      report.strategy.nodes[0].next[game_.score(static_cast<AnswerClass>(a))] =
          options_.fewest_at_last && options_.max_guesses
              ? writer.extract(part.codes.data(), n, h, report.strategy)
              : writer.extract_guessing(part.codes.data(), n, part.best_guess, h, report.strategy);
    }
    for (const auto& searcher : searchers_) report.positions += searcher->positions();
    report.lower_bound = report.total;
    return report;
  }

  // The most any thread's memory proves of a part not solved.  Weighing
  // every guess against what is remembered reads rows of answers, so it
  // has the fallback's time; past it, what is known of the part itself.
  int proven_lower_bound(const Part& part, const std::vector<int>& history) {
    const auto until = std::chrono::steady_clock::now() + options_.fallback_time;
    int lower = 0;
    for (const auto& searcher : searchers_) {
      searcher->set_deadline(until);
      lower = std::max(lower, searcher->lower_bound(part.codes.data(), static_cast<int>(part.codes.size()), history));
      searcher->set_deadline(std::nullopt);
    }
    return lower;
  }

  // Out of time: each part solved keeps its best guess; a part still being
  // searched takes the best guess costed so far, if any, else the quick
  // strategy.  The bound adds what each part is proven to cost at least,
  // the best that any thread's memory shows.
  SearchReport report_cut_short() {
    SearchReport report;
    report.total = game_.size();
    report.lower_bound = game_.size();
    report.strategy.add(game_.code(first_));
    QuickStrategy quick(*searchers_[0], std::chrono::steady_clock::now() + options_.fallback_time);
    for (const int a : answers_) {
      Part& part = parts_[a];
      const int n = size_of(a);
      std::vector<int> h{first_};
      std::int32_t node = StrategyTree::NO_NODE;
      int lower = part.best.load();
      if (part.tasks_left.load() > 0 || part.best.load() >= UNBOUNDED) lower = proven_lower_bound(part, h);
      int upper = 0;
      if (part.best.load() < UNBOUNDED) {
        upper = part.best.load();
        if (n > 1 || objective_ == Objective::Guessed) {
          node = searchers_[part.best_searcher]->extract_guessing(part.codes.data(), n, part.best_guess, h,
                                                                   report.strategy);
        }
      } else {
        const QuickStrategyResult fallback = quick.of(part.codes.data(), n, h, &report.strategy);
        upper = fallback.total;
        node = fallback.node;
      }
      report.total += upper;
      report.lower_bound += std::min(lower, upper);
      report.strategy.nodes[0].next[game_.score(static_cast<AnswerClass>(a))] = node;
    }
    for (const auto& searcher : searchers_) report.positions += searcher->positions();
    return report;
  }

  const SearchGame& game_;
  const Objective objective_;
  const int first_;
  const SearchOptions& options_;
  const int threads_;
  std::vector<Part> parts_;
  std::vector<int> answers_;
  std::vector<Task> tasks_;
  // Each thread's own search, history and room for parts.
  std::vector<std::unique_ptr<SetSearch>> searchers_;
  std::vector<std::vector<int>> histories_;
  std::vector<std::vector<CodeIndex>> rooms_;
  std::mutex results_mutex_;
  std::atomic<int> codes_solved_{0};
};

}  // namespace

SearchReport search_optimal(const SearchGame& game, Objective objective, int first, const SearchOptions& options) {
  SearchReport report = WholeGameSearch(game, objective, first, options).run();
  // The parts that need no search are never counted as solved: done is all.
  if (options.progress) options.progress(1.0);
  return report;
}

namespace {

// Of the time a first guess gets, the part its fallback strategy may take:
// at five positions most of the best total found comes from it, as the
// largest parts are rarely solved in time.
constexpr int FALLBACK_SHARE = 2;

// First guesses by the codes their answers leave on average, fewest first;
// equal ones keep their order.
void order_by_split(const SearchGame& game, std::vector<int>& firsts) {
  std::vector<std::pair<std::int64_t, int>> ranked;
  for (const int first : firsts) {
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(game.answer_classes()));
    for (int c = 0; c < game.size(); ++c) ++sizes[static_cast<std::size_t>(game.answer(first, c))];
    std::int64_t squares = 0;
    for (const std::int64_t n : sizes) squares += n * n;
    ranked.emplace_back(squares, first);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (std::size_t k = 0; k < ranked.size(); ++k) firsts[k] = ranked[k].second;
}

}  // namespace

namespace {

std::vector<CodeIndex> every_code_of(const SearchGame& game) {
  std::vector<CodeIndex> codes(static_cast<std::size_t>(game.size()));
  for (int c = 0; c < game.size(); ++c) codes[static_cast<std::size_t>(c)] = static_cast<CodeIndex>(c);
  return codes;
}

// The fewest guesses from `fewest` on that surely finish the whole game;
// nothing when even MOST_GUESSES_LIMIT is too few.  What one count proves
// of a set is remembered for the next: each starts from what the last
// one found.
std::optional<int> fewest_sure_guesses_from(const SearchGame& game, Objective objective, int fewest,
                                            std::optional<std::chrono::steady_clock::time_point> deadline,
                                            const std::atomic<bool>* stop) {
  SetSearch search(game, objective);
  search.set_deadline(deadline);
  search.set_stop(stop);
  std::vector<CodeIndex> every_code = every_code_of(game);
  std::vector<int> history;
  for (int guesses = fewest; guesses <= MOST_GUESSES_LIMIT; ++guesses) {
    if (search.finishes_within(every_code.data(), game.size(), guesses, history)) return guesses;
  }
  return std::nullopt;
}

SearchReport search_every_first(const SearchGame& game, Objective objective, const SearchOptions& options);

}  // namespace

// Under a limit: none may hold at all, which is settled first and quickly;
// else the least total with no limit is often within it already, and no
// strategy within the limit costs less: that search, far faster than one
// weighing the limit at every set, comes next, and the limit is searched
// only when that strategy breaks it.
SearchReport search_optimal(const SearchGame& game, Objective objective, const SearchOptions& options) {
  if (!options.max_guesses) return search_every_first(game, objective, options);
  const std::optional<int> fewest =
      fewest_sure_guesses_from(game, objective, *options.max_guesses, options.deadline, options.stop);
  if (fewest != options.max_guesses) {
    SearchReport beyond;
    beyond.within_limit = false;
    beyond.fewest_guesses = fewest;
    return beyond;
  }
  SearchOptions free = options;
  free.max_guesses.reset();
  SearchReport unlimited = search_every_first(game, objective, free);
  if (count_guesses(game, unlimited.strategy, objective).worst() <= *options.max_guesses) return unlimited;
  SearchReport limited = search_every_first(game, objective, options);
  limited.positions += unlimited.positions;
  // The least total with no limit bounds the least within it too.
  if (limited.within_limit) limited.lower_bound = std::max(limited.lower_bound, unlimited.lower_bound);
  return limited;
}

namespace {

SearchReport search_every_first(const SearchGame& game, Objective objective, const SearchOptions& options) {
  // Each first guess's searches read the same rows: the table they share
  // is kept from the first to the last.
  const std::shared_ptr<AnswerTable> rows_for_every_first =
      AnswerTable::fits(game) ? AnswerTable::of(game) : nullptr;
  const HistorySymmetry every_relabelling(game, {});
  std::vector<int> firsts;
  for (int first = 0; first < game.size(); ++first) {
    if (every_relabelling.is_canonical(first)) firsts.push_back(first);
  }
  std::optional<SearchReport> best;
  std::optional<SearchReport> beyond_limit;
  std::uint64_t positions = 0;
  std::int64_t lower_bound = std::numeric_limits<std::int64_t>::max();
  // Under a deadline the most promising first guesses come first, by the
  // codes their answers leave on average, and each gets half the time left
  // (the last all of it), so the time goes where the best total likely is
  // and every first guess is still costed and bounded.
  const bool shared_out = options.deadline && options.spend_time_on_best_found;
  if (shared_out) order_by_split(game, firsts);
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    // One bar for the whole search: each first guess its share of it.
    SearchOptions each = options;
    if (options.progress) {
      const double done = static_cast<double>(k);
      const double shares = static_cast<double>(firsts.size());
      each.progress = [&options, done, shares](double share) { options.progress((done + share) / shares); };
    }
    if (shared_out) {
      const auto now = std::chrono::steady_clock::now();
      const auto left = std::max(options.deadline->time_since_epoch() - now.time_since_epoch(),
                                 std::chrono::steady_clock::duration::zero());
      const auto share = k + 1 == firsts.size() ? left : left / 2;
      // The strategy for what is left unsolved is built within the share too.
      each.fallback_time = std::max<std::chrono::steady_clock::duration>(options.fallback_time, share / FALLBACK_SHARE);
      each.deadline = now + std::max(share - each.fallback_time, std::chrono::steady_clock::duration::zero());
    }
    SearchReport report = search_optimal(game, objective, firsts[k], each);
    if (!report.within_limit) {
      // No strategy starting so keeps the limit: it bounds nothing.
      beyond_limit = std::move(report);
      continue;
    }
    positions += report.positions;
    lower_bound = std::min(lower_bound, report.lower_bound);
    if (options.first_done) options.first_done(firsts[k], report);
    if (!best || report.total < best->total) best = std::move(report);
  }
  if (!best) return *beyond_limit;
  best->lower_bound = lower_bound;
  best->positions = positions;
  return *best;
}

}  // namespace

std::optional<int> least_worst_case(const SearchGame& game, Objective objective,
                                    std::optional<std::chrono::steady_clock::time_point> deadline,
                                    const std::atomic<bool>* stop) {
  return fewest_sure_guesses_from(game, objective, 1, deadline, stop);
}

}  // namespace abguess
