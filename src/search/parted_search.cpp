#include "search/parted_search.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "core/parallel.h"
#include "search/quick_strategy.h"

namespace abguess {

// The whole-game search.  The first guess splits every code by its answer.
// Each part is solved by trying each second guess (up to relabelling) as a
// task of its own, so both threads work on the largest parts at once; a
// part's best total so far, shared, is every task's budget.
class PartedSearch::Impl {
 public:
  Impl(const SearchGame& game, Objective objective, int first, const SearchOptions& options)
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
      run_in_parallel(task_count(), parallel, [this](int task, int worker) {
        const int budget = budget_of(task);
        record_result(task, cost_of(task, budget, worker), budget, worker);
      });
    } catch (const SearchInterrupted&) {
      cut_short = true;
    }
    return finish(cut_short);
  }

  // The pieces run() is made of, for a search shared out among processes.
  bool plan() {
    split_by_first_answer();
    if (options_.max_guesses && !every_part_finishes_within_limit()) return false;
    plan_second_guesses();
    return true;
  }
  int task_count() const { return static_cast<int>(tasks_.size()); }

  // A task split further: the parts its second guess leaves, by answer.
  std::vector<std::vector<CodeIndex>> subparts(int task) const {
    const Task& t = tasks_[static_cast<std::size_t>(task)];
    std::vector<std::vector<CodeIndex>> by_answer(static_cast<std::size_t>(game_.answer_classes()));
    for (const CodeIndex c : parts_[t.answer].codes) {
      by_answer[static_cast<std::size_t>(game_.answer(t.second_guess, c))].push_back(c);
    }
    // Guessed, the code the second guess finds needs nothing more.
    if (objective_ == Objective::Guessed) by_answer[static_cast<std::size_t>(game_.exact_class())].clear();
    return by_answer;
  }
  std::vector<int> subpart_answers(int task) const {
    const auto by_answer = subparts(task);
    std::vector<int> answers;
    for (int b = 0; b < game_.answer_classes(); ++b) {
      if (!by_answer[static_cast<std::size_t>(b)].empty()) answers.push_back(b);
    }
    std::stable_sort(answers.begin(), answers.end(), [&by_answer](int x, int y) {
      return by_answer[static_cast<std::size_t>(x)].size() > by_answer[static_cast<std::size_t>(y)].size();
    });
    return answers;
  }
  int solve_subpart(int task, int answer, int worker) {
    const std::vector<CodeIndex> codes = subparts(task)[static_cast<std::size_t>(answer)];
    std::vector<int> h{first_, task_guess(task)};
    // The parts limit the task's guess is costed with: no part of the part
    // splits into more parts than the part does.
    const int parts_limit = parts_[task_answer(task)].parts_limit;
    return searchers_[worker]->solve(codes.data(), static_cast<int>(codes.size()), UNBOUNDED, parts_limit, h, nullptr);
  }
  int cost_from_subparts(int task, const std::vector<int>& costs) const {
    int total = task_part_size(task);
    for (const int cost : costs) total += cost;
    return total;
  }
  StrategyTree subpart_subtree(int task, int answer, int worker) {
    const std::vector<CodeIndex> codes = subparts(task)[static_cast<std::size_t>(answer)];
    std::vector<int> h{first_, task_guess(task)};
    SetSearch& search = *searchers_[worker];
    search.set_deadline(std::nullopt);
    search.set_stop(nullptr);
    StrategyTree tree;
    search.extract(codes.data(), static_cast<int>(codes.size()), h, tree);
    return tree;
  }
  StrategyTree assembled(int task, const std::vector<std::pair<int, StrategyTree>>& below) const {
    StrategyTree tree;
    tree.add(game_.code(task_guess(task)));
    for (const auto& [answer, subtree] : below) {
      tree.nodes[0].next[game_.score(static_cast<AnswerClass>(answer))] = tree.graft(subtree);
    }
    return tree;
  }
  int task_answer(int task) const { return tasks_[static_cast<std::size_t>(task)].answer; }
  int task_guess(int task) const { return tasks_[static_cast<std::size_t>(task)].second_guess; }
  int task_part_size(int task) const { return size_of(task_answer(task)); }
  int budget_of(int task) const {
    return std::min(parts_[task_answer(task)].best.load() + 1, BEYOND_LIMIT);
  }
  int cost_of(int task, int budget, int worker) {
    const Task& t = tasks_[static_cast<std::size_t>(task)];
    Part& part = parts_[t.answer];
    return searchers_[worker]->guess_cost(part.codes.data(), size_of(t.answer), t.second_guess, budget,
                                           part.parts_limit, histories_[worker], rooms_[worker].data());
  }
  void record_result(int task, int cost, int budget, int owner) {
    const Task& t = tasks_[static_cast<std::size_t>(task)];
    Part& part = parts_[t.answer];
    record(part, t.second_guess, cost, budget, owner);
    if (--part.tasks_left == 0) part_solved(size_of(t.answer));
  }
  StrategyTree subtree(int task, int worker) {
    const Task& t = tasks_[static_cast<std::size_t>(task)];
    Part& part = parts_[t.answer];
    StrategyTree tree;
    std::vector<int> h{first_};
    searchers_[worker]->set_deadline(std::nullopt);
    searchers_[worker]->set_stop(nullptr);
    searchers_[worker]->extract_guessing(part.codes.data(), size_of(t.answer), t.second_guess, h, tree);
    return tree;
  }
  // The task whose guess is its part's best; -1 when none was costed.
  int best_task_of(int answer) const {
    for (std::size_t k = 0; k < tasks_.size(); ++k) {
      if (tasks_[k].answer == answer && tasks_[k].second_guess == parts_[answer].best_guess) return static_cast<int>(k);
    }
    return -1;
  }
  void set_remote(RemoteSubtree remote) { remote_ = std::move(remote); }
  // Writing the strategy out is not cut short: what it searches is what
  // the parts' best guesses were costed by, still remembered.
  SearchReport finish(bool cut_short) {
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
      report.strategy.nodes[0].next[game_.score(static_cast<AnswerClass>(a))] = written_part(a, report.strategy);
    }
    for (const auto& searcher : searchers_) report.positions += searcher->positions();
    report.lower_bound = report.total;
    return report;
  }

  // The decisions below part `a` after its best guess, written into
  // `out` by the search that costed that guess: a thread of this process,
  // or another process (owners from threads_ on), whose subtree is grafted.
  std::int32_t written_part(int a, StrategyTree& out) {
    Part& part = parts_[a];
    const int n = size_of(a);
    std::vector<int> h{first_};
    if (part.best_searcher >= threads_ && remote_) return out.graft(remote_(best_task_of(a), part.best_searcher - threads_));
    SetSearch& writer = *searchers_[std::min(part.best_searcher, threads_ - 1)];
    // Under the tie-break the writer picks the guess among those of the
    // part's least cost; else the guess the search found first.
    return options_.fewest_at_last && options_.max_guesses
               ? writer.extract(part.codes.data(), n, h, out)
               : writer.extract_guessing(part.codes.data(), n, part.best_guess, h, out);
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
        if (n > 1 || objective_ == Objective::Guessed) node = written_part(a, report.strategy);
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
  RemoteSubtree remote_;
};

PartedSearch::PartedSearch(const SearchGame& game, Objective objective, int first, const SearchOptions& options)
    : impl_(std::make_unique<Impl>(game, objective, first, options)) {}
PartedSearch::~PartedSearch() = default;

SearchReport PartedSearch::run() { return impl_->run(); }
bool PartedSearch::plan() { return impl_->plan(); }
int PartedSearch::task_count() const { return impl_->task_count(); }
int PartedSearch::task_answer(int task) const { return impl_->task_answer(task); }
int PartedSearch::task_guess(int task) const { return impl_->task_guess(task); }
int PartedSearch::task_part_size(int task) const { return impl_->task_part_size(task); }
int PartedSearch::budget_of(int task) const { return impl_->budget_of(task); }
int PartedSearch::cost_of(int task, int budget, int worker) { return impl_->cost_of(task, budget, worker); }
void PartedSearch::record(int task, int cost, int budget, int owner) { impl_->record_result(task, cost, budget, owner); }
StrategyTree PartedSearch::subtree(int task, int worker) { return impl_->subtree(task, worker); }
std::vector<int> PartedSearch::subpart_answers(int task) const { return impl_->subpart_answers(task); }
int PartedSearch::solve_subpart(int task, int answer, int worker) { return impl_->solve_subpart(task, answer, worker); }
int PartedSearch::cost_from_subparts(int task, const std::vector<int>& costs) const {
  return impl_->cost_from_subparts(task, costs);
}
StrategyTree PartedSearch::subpart_subtree(int task, int answer, int worker) {
  return impl_->subpart_subtree(task, answer, worker);
}
StrategyTree PartedSearch::assembled(int task, const std::vector<std::pair<int, StrategyTree>>& below) const {
  return impl_->assembled(task, below);
}
void PartedSearch::set_remote(RemoteSubtree remote) { impl_->set_remote(std::move(remote)); }
SearchReport PartedSearch::finish(bool cut_short) { return impl_->finish(cut_short); }

}  // namespace abguess
