// The exact whole-game search shared among the processes of an MPI job, on
// one machine or many.
//
// Every process plans the same tasks (search/parted_search.h): a part the
// first guess leaves and a second guess to cost at it.  Process 0 hands
// them out, largest part first, each with its part's best total so far as
// the budget, so every process cuts with the best bound found anywhere;
// it costs tasks itself on threads of its own meanwhile.  The first tasks
// of each large part, whose every part must mostly be solved exactly, are
// split by the answers to their second guess, each part a piece of work of
// its own.  Once every task is back, each part's best second guess is the
// same one a search on one process picks (ties go to the guess tried
// first), and the thread that costed it writes the decisions below it
// from what its search remembers: the strategy is the one a single
// process writes, byte for byte.
//
// With a checkpoint file, every task is recorded there as it comes back; a
// run started again with the same file skips them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "search/search.h"

namespace abguess {

struct ClusterOptions {
  // Where solved tasks are kept; empty: nowhere.
  std::string checkpoint;
  // Told on process 0 how many solved tasks, and pieces of tasks split
  // further, the checkpoint held, if any.
  std::function<void(std::size_t tasks, std::size_t pieces)> resumed;
};

// A checkpoint whose rules, objective and limit are the search's but which
// names tasks or pieces the search does not have (found by process 0 alone,
// once the others wait for work: the job must be ended).
struct CheckpointNotOfThisSearch : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Starts MPI for the whole program (once, before anything else uses it);
// the rank of this process and the count of processes.
struct ClusterProcess {
  int rank = 0;
  int size = 1;
  // Whether this MPI lets the threads of a process talk to the others,
  // one at a time: else each process searches on one thread.
  bool threads_allowed = true;
};
ClusterProcess start_cluster(int& argc, char**& argv);
void end_cluster();
// Ends every process of the job at once, after a failure on this one.
[[noreturn]] void abort_cluster(int status);

// Run by every process with the same arguments; process 0 gets the least
// total over every first guess (each first guess shared out in turn, the
// first of least total kept) and the others nothing.  Every process
// searches on options.threads threads (the same count everywhere), process
// 0 on one more for handing out, whose waits take next to no time.  Under
// options.deadline every process stops at it, and
// the report is the best strategy found with its proven bound.  Throws
// std::invalid_argument when the checkpoint cannot resume this search
// (CheckpointNotOfThisSearch on process 0 alone).
std::optional<SearchReport> search_on_cluster(const SearchGame& game, Objective objective,
                                              const SearchOptions& options, const ClusterOptions& cluster);

}  // namespace abguess
