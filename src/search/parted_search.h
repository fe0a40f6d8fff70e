// The whole-game search from one first guess, in parts: the first guess
// splits every code by its answer, and each part is solved by costing each
// second guess worth trying (up to relabelling) as a task of its own, the
// part's best total so far being every task's budget.  run() shares the
// tasks among the threads of this process; the pieces it is made of let
// other processes share them too (every process plans the same tasks,
// numbered alike), each owning what its searches remember.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "search/search.h"

namespace abguess {

class PartedSearch {
 public:
  // The decisions below a part after its best second guess, as the process
  // `owner` (counted from 0 among the others) that costed it writes them.
  using RemoteSubtree = std::function<StrategyTree(int task, int owner)>;

  PartedSearch(const SearchGame& game, Objective objective, int first, const SearchOptions& options);
  ~PartedSearch();
  PartedSearch(const PartedSearch&) = delete;
  PartedSearch& operator=(const PartedSearch&) = delete;

  // The whole search on options.threads threads, as search_optimal() from
  // a first guess runs it.
  SearchReport run();

  // Splits the codes by the first guess and numbers the tasks, largest
  // parts first; false when, under a limit, some part cannot keep it.
  bool plan();
  int task_count() const;
  int task_answer(int task) const;
  int task_guess(int task) const;
  int task_part_size(int task) const;
  // The budget a task starts with: its part's best so far, plus one (a
  // guess tying with it is costed exactly, and the tie goes to the guess
  // tried first).
  int budget_of(int task) const;
  // Costs the task on this process's search `worker` (0 to threads - 1).
  int cost_of(int task, int budget, int worker = 0);
  // Records a task's cost, costed with `budget` by `owner`: a thread of
  // this process (0 to threads - 1), or threads + k for the process k
  // among the others.
  void record(int task, int cost, int budget, int owner);
  // What this process's search `worker` writes below the task's part after
  // its second guess.
  StrategyTree subtree(int task, int worker = 0);

  // A task split further, each part its second guess leaves a task of its
  // own (for the largest tasks, which would otherwise hold up the rest):
  // the answers whose parts need deciding, largest first; a part's exact
  // cost; the task's cost from them; the decisions below a part; and the
  // decisions below the task's part put together from those.
  std::vector<int> subpart_answers(int task) const;
  int solve_subpart(int task, int answer, int worker = 0);
  int cost_from_subparts(int task, const std::vector<int>& costs) const;
  StrategyTree subpart_subtree(int task, int answer, int worker = 0);
  StrategyTree assembled(int task, const std::vector<std::pair<int, StrategyTree>>& below) const;
  // Where the decisions of parts costed by other processes come from.
  void set_remote(RemoteSubtree remote);
  // The report once every task is recorded, or when cut short the best
  // strategy found with its proven bound.
  SearchReport finish(bool cut_short);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace abguess
