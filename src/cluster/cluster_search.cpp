#include "cluster/cluster_search.h"

#include <mpi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cluster/checkpoint.h"
#include "search/answer_table.h"
#include "search/parted_search.h"

namespace abguess {

namespace {

// Messages between process 0 and the others.
enum Tag : int {
  RESULT = 1,   // to 0: a task's result (or none yet), asking for the next
  TASK = 2,     // from 0: a task and its budget, or none left
  EXTRACT = 3,  // from 0: write the decisions below a task's part
  SUBTREE = 4,  // to 0: those decisions, flattened
  DONE = 5,     // from 0: this first guess is finished
};
enum ResultStatus : int { COSTED = 0, OUT_OF_TIME = 1 };
constexpr int NO_TASK = -1;
// A result: task, cost, budget, status, milliseconds.
constexpr int RESULT_NUMBERS = 5;

int milliseconds_since(std::chrono::steady_clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}
// Process 0 costs tasks on a thread of its own: its search is owner 0, the
// other processes' owners are their ranks (PartedSearch counts owners from
// its one thread on).
constexpr int LOCAL_OWNER = 0;

void send(const void* data, int count, int to, Tag tag) {
  MPI_Send(data, count, MPI_INT32_T, to, tag, MPI_COMM_WORLD);
}

// MPI's own waits spin, taking a core from the search: waits here look now
// and then instead, a fraction of a millisecond apart.
constexpr std::chrono::microseconds LOOK_AGAIN{200};

void receive(void* data, int count, int from, Tag tag, MPI_Status* status) {
  MPI_Request request;
  MPI_Irecv(data, count, MPI_INT32_T, from, tag, MPI_COMM_WORLD, &request);
  for (int done = 0; MPI_Test(&request, &done, status), !done;) std::this_thread::sleep_for(LOOK_AGAIN);
}

// Waits for a message from `from` with any tag; its status.
MPI_Status probe(int from, int tag) {
  MPI_Status status;
  for (int found = 0; MPI_Iprobe(from, tag, MPI_COMM_WORLD, &found, &status), !found;) {
    std::this_thread::sleep_for(LOOK_AGAIN);
  }
  return status;
}

bool past(const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  return deadline && std::chrono::steady_clock::now() >= *deadline;
}

// Process 0: hands out the tasks of one first guess and costs them too.
class Coordinator {
 public:
  Coordinator(PartedSearch& search, int first, int processes, const SearchOptions& options,
              const Checkpoint& checkpoint, CheckpointWriter* writer)
      : search_(search), first_(first), processes_(processes), options_(options), checkpoint_(checkpoint),
        writer_(writer) {}

  SearchReport run() {
    resume();
    std::thread local([this] { cost_here(); });
    serve_others();
    local.join();
    if (writer_) writer_->flush();
    const bool cut_short = out_of_time_ || !queue_.empty();
    search_.set_remote([](int task, int owner) { return subtree_from(task, owner + 1); });
    SearchReport report = search_.finish(cut_short);
    for (int rank = 1; rank < processes_; ++rank) send(nullptr, 0, rank, DONE);
    return report;
  }

 private:
  // Tasks the checkpoint holds are recorded as solved here; the rest wait.
  void resume() {
    std::vector<bool> done(static_cast<std::size_t>(search_.task_count()), false);
    for (const CheckpointTask& kept : checkpoint_.tasks) {
      if (kept.first != first_) continue;
      const int task = task_of(kept.answer, kept.second_guess);
      if (task < 0 || done[static_cast<std::size_t>(task)]) {
        throw std::invalid_argument("the checkpoint names a task this search does not have");
      }
      done[static_cast<std::size_t>(task)] = true;
      search_.record(task, kept.cost, kept.budget, LOCAL_OWNER);
    }
    for (int task = 0; task < search_.task_count(); ++task) {
      if (!done[static_cast<std::size_t>(task)]) queue_.push_back(task);
    }
  }

  int task_of(int answer, int guess) const {
    for (int task = 0; task < search_.task_count(); ++task) {
      if (search_.task_answer(task) == answer && search_.task_guess(task) == guess) return task;
    }
    return NO_TASK;
  }

  // The next task with its budget; none once all are out or time is up.
  std::optional<std::array<int, 2>> next_task() {
    const std::lock_guard lock(mutex_);
    if (queue_.empty() || past(options_.deadline)) return std::nullopt;
    const int task = queue_.front();
    queue_.pop_front();
    return std::array<int, 2>{task, search_.budget_of(task)};
  }

  void finished(int task, int cost, int budget, int owner, int milliseconds) {
    const std::lock_guard lock(mutex_);
    search_.record(task, cost, budget, owner);
    if (!writer_) return;
    writer_->add({first_, search_.task_answer(task), search_.task_guess(task), cost, budget, milliseconds});
  }

  void cost_here() {
    while (const auto task = next_task()) {
      try {
        const auto start = std::chrono::steady_clock::now();
        const int cost = search_.cost_of((*task)[0], (*task)[1]);
        finished((*task)[0], cost, (*task)[1], LOCAL_OWNER, milliseconds_since(start));
      } catch (const SearchInterrupted&) {
        out_of_time_ = true;
        return;
      }
    }
  }

  void serve_others() {
    int working = processes_ - 1;
    while (working > 0) {
      std::array<int, RESULT_NUMBERS> result{};
      MPI_Status status;
      receive(result.data(), RESULT_NUMBERS, MPI_ANY_SOURCE, RESULT, &status);
      if (result[0] != NO_TASK) {
        if (result[3] == COSTED) {
          finished(result[0], result[1], result[2], status.MPI_SOURCE, result[4]);
        } else {
          out_of_time_ = true;
          const std::lock_guard lock(mutex_);
          queue_.push_front(result[0]);
        }
      }
      std::array<int, 2> reply{NO_TASK, 0};
      if (const auto task = next_task()) {
        reply = *task;
      } else {
        --working;
      }
      send(reply.data(), 2, status.MPI_SOURCE, TASK);
    }
  }

  static StrategyTree subtree_from(int task, int rank) {
    send(&task, 1, rank, EXTRACT);
    const MPI_Status status = probe(rank, SUBTREE);
    int count = 0;
    MPI_Get_count(&status, MPI_INT32_T, &count);
    std::vector<std::int32_t> numbers(static_cast<std::size_t>(count));
    MPI_Recv(numbers.data(), count, MPI_INT32_T, rank, SUBTREE, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return unflattened(numbers);
  }

  PartedSearch& search_;
  const int first_;
  const int processes_;
  const SearchOptions& options_;
  const Checkpoint& checkpoint_;  // as it was read: the tasks solved before
  CheckpointWriter* writer_;      // nothing: no checkpoint kept
  std::mutex mutex_;
  std::deque<int> queue_;
  std::atomic<bool> out_of_time_{false};
};

// Every other process: costs the tasks it is handed, then writes the
// decisions process 0 asks for, until the first guess is done.
void work(PartedSearch& search) {
  std::array<int, RESULT_NUMBERS> result{NO_TASK, 0, 0, COSTED, 0};
  for (;;) {
    send(result.data(), RESULT_NUMBERS, 0, RESULT);
    std::array<int, 2> task{};
    receive(task.data(), 2, 0, TASK, MPI_STATUS_IGNORE);
    if (task[0] == NO_TASK) break;
    const auto start = std::chrono::steady_clock::now();
    try {
      const int cost = search.cost_of(task[0], task[1]);
      result = {task[0], cost, task[1], COSTED, milliseconds_since(start)};
    } catch (const SearchInterrupted&) {
      result = {task[0], 0, 0, OUT_OF_TIME, 0};
    }
  }
  for (;;) {
    const MPI_Status status = probe(0, MPI_ANY_TAG);
    if (status.MPI_TAG != EXTRACT) {
      MPI_Recv(nullptr, 0, MPI_INT32_T, 0, DONE, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
      return;
    }
    int task = 0;
    MPI_Recv(&task, 1, MPI_INT32_T, 0, EXTRACT, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    const std::vector<std::int32_t> numbers = flattened(search.subtree(task));
    send(numbers.data(), static_cast<int>(numbers.size()), 0, SUBTREE);
  }
}

// Process 0's checkpoint, or a fresh one; every process learns whether the
// search may go on, so that none waits for a search that never starts.
Checkpoint opened_checkpoint(int rank, const SearchGame& game, Objective objective, const SearchOptions& options,
                             const ClusterOptions& cluster) {
  const Rules rules{game.positions(), game.symbols(), game.repeats()};
  Checkpoint checkpoint{rules, objective, options.max_guesses, {}};
  std::string problem;
  if (rank == 0 && !cluster.checkpoint.empty()) {
    try {
      if (auto loaded = load_checkpoint(cluster.checkpoint)) {
        if (const auto mismatch = checkpoint_mismatch(*loaded, rules, objective, options.max_guesses)) {
          problem = *mismatch;
        } else {
          checkpoint = std::move(*loaded);
          if (cluster.resumed && !checkpoint.tasks.empty()) cluster.resumed(checkpoint.tasks.size());
        }
      }
    } catch (const std::exception& refused) {
      problem = refused.what();
    }
  }
  int fine = problem.empty() ? 1 : 0;
  MPI_Bcast(&fine, 1, MPI_INT, 0, MPI_COMM_WORLD);
  if (!fine && rank == 0) throw std::invalid_argument("'" + cluster.checkpoint + "' cannot resume this search: " + problem);
  if (!fine) throw std::invalid_argument("the checkpoint was refused");
  return checkpoint;
}

}  // namespace

ClusterProcess start_cluster(int& argc, char**& argv) {
  int provided = 0;
  // Only the main thread talks to the other processes.
  MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
  ClusterProcess process;
  MPI_Comm_rank(MPI_COMM_WORLD, &process.rank);
  MPI_Comm_size(MPI_COMM_WORLD, &process.size);
  return process;
}

void end_cluster() { MPI_Finalize(); }

void abort_cluster(int status) {
  MPI_Abort(MPI_COMM_WORLD, status);
  std::exit(status);
}

std::optional<SearchReport> search_on_cluster(const SearchGame& game, Objective objective,
                                              const SearchOptions& options, const ClusterOptions& cluster) {
  int rank = 0;
  int processes = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &processes);
  const Checkpoint checkpoint = opened_checkpoint(rank, game, objective, options, cluster);
  std::optional<CheckpointWriter> writer;
  if (rank == 0 && !cluster.checkpoint.empty()) writer.emplace(cluster.checkpoint, checkpoint);
  SearchOptions each = options;
  each.threads = 1;
  each.progress = nullptr;
  each.first_done = nullptr;
  // Each first guess's searches read the same rows of answers: the table
  // is kept from the first to the last.
  const std::shared_ptr<AnswerTable> rows_for_every_first = AnswerTable::fits(game) ? AnswerTable::of(game) : nullptr;
  std::optional<SearchReport> best;
  std::int64_t lower_bound = std::numeric_limits<std::int64_t>::max();
  std::uint64_t positions = 0;
  for (const int first : canonical_first_guesses(game)) {
    PartedSearch search(game, objective, first, each);
    if (!search.plan()) continue;
    if (rank != 0) {
      work(search);
      continue;
    }
    SearchReport report = Coordinator(search, first, processes, each, checkpoint, writer ? &*writer : nullptr).run();
    positions += report.positions;
    lower_bound = std::min(lower_bound, report.lower_bound);
    if (options.first_done) options.first_done(first, report);
    if (!best || report.total < best->total) best = std::move(report);
  }
  if (!best) return std::nullopt;
  best->lower_bound = lower_bound;
  best->positions = positions;
  return best;
}

}  // namespace abguess
