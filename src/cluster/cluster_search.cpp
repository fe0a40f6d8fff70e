#include "cluster/cluster_search.h"

#include <mpi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "cluster/checkpoint.h"
#include "search/answer_table.h"
#include "search/parted_search.h"

namespace abguess {

namespace {

// Messages between process 0 and the others.
enum Tag : int {
  RESULT = 1,   // to 0: a task's result (or none yet), asking for the next
  EXTRACT = 3,  // from 0: write the decisions below a task's part
  SUBTREE = 4,  // to 0: those decisions, flattened
  DONE = 5,     // from 0: this first guess is finished
  TASK = 16,    // from 0: a task and its budget, or none left; TASK + w to thread w
};
enum ResultStatus : int { COSTED = 0, OUT_OF_TIME = 1 };
constexpr int NO_TASK = -1;
constexpr int WHOLE_TASK = -1;  // work on a whole task, not one part of it
// A result: task, cost, budget, status, milliseconds, answer, and the
// thread of its process that costed it.
constexpr int RESULT_NUMBERS = 7;
// Work handed out: task, budget, answer.
constexpr int TASK_NUMBERS = 3;

int milliseconds_since(std::chrono::steady_clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}
// The threads of every process but 0 talk to process 0 themselves, one at
// a time (MPI_THREAD_SERIALIZED): every call to MPI holds this lock.
std::mutex mpi_calls;

void send(const void* data, int count, int to, int tag) {
  const std::lock_guard lock(mpi_calls);
  MPI_Send(data, count, MPI_INT32_T, to, tag, MPI_COMM_WORLD);
}

// MPI's own waits spin, taking a core from the search: waits here look now
// and then instead, a fraction of a millisecond apart.
constexpr std::chrono::microseconds LOOK_AGAIN{200};

void receive(void* data, int count, int from, int tag, MPI_Status* status) {
  MPI_Request request;
  {
    const std::lock_guard lock(mpi_calls);
    MPI_Irecv(data, count, MPI_INT32_T, from, tag, MPI_COMM_WORLD, &request);
  }
  for (;;) {
    {
      const std::lock_guard lock(mpi_calls);
      int done = 0;
      MPI_Test(&request, &done, status);
      if (done) return;
    }
    std::this_thread::sleep_for(LOOK_AGAIN);
  }
}

// Waits for a message from `from` with any tag; its status.
MPI_Status probe(int from, int tag) {
  MPI_Status status;
  for (;;) {
    {
      const std::lock_guard lock(mpi_calls);
      int found = 0;
      MPI_Iprobe(from, tag, MPI_COMM_WORLD, &found, &status);
      if (found) return status;
    }
    std::this_thread::sleep_for(LOOK_AGAIN);
  }
}

bool past(const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  return deadline && std::chrono::steady_clock::now() >= *deadline;
}

// A piece of work: a task, or with `answer` one part its second guess
// leaves (a task split further).
struct Work {
  int task = NO_TASK;
  int answer = WHOLE_TASK;
  int budget = 0;
};

// Who costed a piece of work: a process and one of its threads.
struct Worker {
  int rank = 0;
  int thread = 0;
};

// The first tasks of a part this large (a share of every code) are split
// by the answers to their second guess: those guesses are the likeliest
// best, whose every part must be solved exactly, and as one task each
// would hold up the whole search (the default game's best at its largest
// part is the third tried, 4 of its 9 seconds).
constexpr int SPLIT_SHARE = 16;
constexpr int SPLIT_TASKS_A_PART = 3;

// Process 0: hands out the work of one first guess and does some too, on
// as many threads as every process has.
class Coordinator {
 public:
  Coordinator(PartedSearch& search, const SearchGame& game, int first, int processes, const SearchOptions& options,
              const Checkpoint& checkpoint, CheckpointWriter* writer)
      : search_(search), game_(game), first_(first), processes_(processes), threads_(std::max(1, options.threads)),
        options_(options), checkpoint_(checkpoint), writer_(writer) {}

  SearchReport run() {
    resume();
    std::vector<std::thread> local;
    for (int thread = 0; thread < threads_; ++thread) local.emplace_back([this, thread] { work_here(thread); });
    serve_others();
    for (std::thread& each : local) each.join();
    if (writer_) writer_->flush();
    const bool cut_short = out_of_time_ || !queue_.empty();
    search_.set_remote([this](int task, int other) { return written_below(task, other); });
    SearchReport report = search_.finish(cut_short);
    for (int rank = 1; rank < processes_; ++rank) send(nullptr, 0, rank, DONE);
    return report;
  }

 private:
  // A task split further: its parts' costs and who solved each.
  struct Split {
    std::vector<int> answers;
    std::vector<int> costs;
    std::vector<Worker> workers;
    int left = 0;
  };
  // PartedSearch's owner of a split task, past every process's threads.
  static constexpr int SPLIT_OWNER = 1 << 20;

  // PartedSearch counts owners from this process's threads on: then each
  // other process's threads in turn.
  int owner_of(const Worker& worker) const {
    return worker.rank == 0 ? worker.thread : threads_ * worker.rank + worker.thread;
  }
  Worker worker_of_other(int other) const { return {1 + other / threads_, other % threads_}; }

  // Tasks the checkpoint holds are recorded as solved here, and so are the
  // pieces it holds of tasks split further; the rest wait, the first tasks
  // of each large part split.
  void resume() {
    std::vector<bool> done(static_cast<std::size_t>(search_.task_count()), false);
    std::map<int, std::map<int, CheckpointTask>> kept_pieces;  // by task, then answer
    for (const CheckpointTask& kept : checkpoint_.tasks) {
      if (kept.first != first_) continue;
      const int task = task_of(kept.answer, kept.second_guess);
      if (task < 0) throw CheckpointNotOfThisSearch("it names a task this search does not have");
      if (kept.piece) {
        if (!kept_pieces[task].emplace(*kept.piece, kept).second) {
          throw CheckpointNotOfThisSearch("it names a piece of a task twice");
        }
        continue;
      }
      if (done[static_cast<std::size_t>(task)]) throw CheckpointNotOfThisSearch("it names a task twice");
      done[static_cast<std::size_t>(task)] = true;
      search_.record(task, kept.cost, kept.budget, 0);
    }
    std::vector<int> seen_of_part(static_cast<std::size_t>(game_.answer_classes()), 0);
    for (int task = 0; task < search_.task_count(); ++task) {
      const int part = search_.task_answer(task);
      const bool among_first = seen_of_part[static_cast<std::size_t>(part)]++ < SPLIT_TASKS_A_PART;
      const bool split_here = among_first && search_.task_part_size(task) * SPLIT_SHARE >= game_.size();
      if (!split_here && kept_pieces.contains(task)) {
        throw CheckpointNotOfThisSearch("it names a piece of a task this search does not split");
      }
      if (done[static_cast<std::size_t>(task)]) continue;
      if (split_here) {
        split_with_pieces_kept(task, kept_pieces[task]);
      } else {
        queue_.push_back({task, WHOLE_TASK, 0});
      }
    }
  }

  // A task split by its second guess's answers: the pieces kept are
  // solved, the others wait.  (A run stopped between saving a split task's
  // last piece and the task itself finds every piece kept.)
  void split_with_pieces_kept(int task, const std::map<int, CheckpointTask>& kept) {
    Split& split = splits_[task];
    split.answers = search_.subpart_answers(task);
    split.costs.assign(split.answers.size(), 0);
    split.workers.assign(split.answers.size(), Worker{});
    split.left = static_cast<int>(split.answers.size());
    std::size_t found = 0;
    for (std::size_t k = 0; k < split.answers.size(); ++k) {
      const auto piece = kept.find(split.answers[k]);
      if (piece == kept.end()) {
        queue_.push_back({task, split.answers[k], 0});
        continue;
      }
      ++found;
      split.costs[k] = piece->second.cost;
      split_milliseconds_[task] += piece->second.milliseconds;
      --split.left;
    }
    if (found != kept.size()) throw CheckpointNotOfThisSearch("it names a piece that its task does not split into");
    if (split.left == 0) {
      record(task, search_.cost_from_subparts(task, split.costs), BEYOND_LIMIT, SPLIT_OWNER, split_milliseconds_[task]);
    }
  }

  int task_of(int answer, int guess) const {
    for (int task = 0; task < search_.task_count(); ++task) {
      if (search_.task_answer(task) == answer && search_.task_guess(task) == guess) return task;
    }
    return NO_TASK;
  }

  // The next work with its budget; none once all is out or time is up.
  // A task whose part has no best total yet while that part's split task
  // is still out waits, if there is other work: with no budget it would be
  // costed exactly, often many times the work of showing that it does not
  // beat the best (one process never meets this, as the pieces come first).
  std::optional<Work> next_work() {
    const std::lock_guard lock(mutex_);
    const bool stopped = options_.stop != nullptr && options_.stop->load();
    if (queue_.empty() || stopped || past(options_.deadline)) return std::nullopt;
    auto next = queue_.begin();
    while (next != queue_.end() && waits_for_its_part(*next)) ++next;
    if (next == queue_.end()) next = queue_.begin();
    Work work = *next;
    queue_.erase(next);
    work.budget = work.answer == WHOLE_TASK ? search_.budget_of(work.task) : 0;
    return work;
  }

  bool waits_for_its_part(const Work& work) const {
    if (work.answer != WHOLE_TASK || search_.budget_of(work.task) < BEYOND_LIMIT) return false;
    const int part = search_.task_answer(work.task);
    return std::any_of(splits_.begin(), splits_.end(), [this, part](const auto& split) {
      return split.second.left > 0 && search_.task_answer(split.first) == part;
    });
  }

  // A piece of work done by `worker` in `milliseconds`.
  void finished(const Work& work, int cost, const Worker& worker, int milliseconds) {
    const std::lock_guard lock(mutex_);
    if (work.answer == WHOLE_TASK) {
      record(work.task, cost, work.budget, owner_of(worker), milliseconds);
      return;
    }
    Split& split = splits_.at(work.task);
    const auto at = static_cast<std::size_t>(
        std::find(split.answers.begin(), split.answers.end(), work.answer) - split.answers.begin());
    split.costs[at] = cost;
    split.workers[at] = worker;
    split_milliseconds_[work.task] += milliseconds;
    if (writer_) {
      writer_->add({first_, search_.task_answer(work.task), search_.task_guess(work.task), cost, 0, milliseconds,
                    work.answer});
    }
    // Its parts solved exactly, the task's cost is exact whatever the budget.
    if (--split.left == 0) {
      record(work.task, search_.cost_from_subparts(work.task, split.costs), BEYOND_LIMIT, SPLIT_OWNER,
             split_milliseconds_[work.task]);
    }
  }

  void record(int task, int cost, int budget, int owner, int milliseconds) {
    search_.record(task, cost, budget, owner);
    if (writer_) {
      writer_->add(
          {first_, search_.task_answer(task), search_.task_guess(task), cost, budget, milliseconds, std::nullopt});
    }
  }

  void work_here(int thread) {
    while (const auto work = next_work()) {
      try {
        const auto start = std::chrono::steady_clock::now();
        const int cost = work->answer == WHOLE_TASK ? search_.cost_of(work->task, work->budget, thread)
                                                    : search_.solve_subpart(work->task, work->answer, thread);
        finished(*work, cost, Worker{0, thread}, milliseconds_since(start));
      } catch (const SearchInterrupted&) {
        out_of_time_ = true;
        return;
      }
    }
  }

  // Each thread of every other process asks for work, with what it did
  // last, until there is none left for it.
  void serve_others() {
    int working = (processes_ - 1) * threads_;
    while (working > 0) {
      std::array<int, RESULT_NUMBERS> result{};
      MPI_Status status;
      receive(result.data(), RESULT_NUMBERS, MPI_ANY_SOURCE, RESULT, &status);
      const Worker from{status.MPI_SOURCE, result[6]};
      if (from.thread < 0 || from.thread >= threads_) throw std::runtime_error("a process runs another count of threads");
      if (result[0] != NO_TASK) {
        const Work done{result[0], result[5], result[2]};
        if (result[3] == COSTED) {
          finished(done, result[1], from, result[4]);
        } else {
          out_of_time_ = true;
          const std::lock_guard lock(mutex_);
          queue_.push_front(done);
        }
      }
      std::array<int, TASK_NUMBERS> reply{NO_TASK, 0, WHOLE_TASK};
      if (const auto work = next_work()) {
        reply = {work->task, work->budget, work->answer};
      } else {
        --working;
      }
      send(reply.data(), TASK_NUMBERS, from.rank, TASK + from.thread);
    }
  }

  // The decisions below a task's part after its second guess, written by
  // the thread of another process that costed it (`other` counts those
  // threads), or for a split task put together from those each of its
  // parts' solvers writes.
  StrategyTree written_below(int task, int other) {
    if (other + threads_ != SPLIT_OWNER) return subtree_from(task, WHOLE_TASK, worker_of_other(other));
    const Split& split = splits_.at(task);
    std::vector<std::pair<int, StrategyTree>> below;
    for (std::size_t k = 0; k < split.answers.size(); ++k) {
      const int answer = split.answers[k];
      const Worker& worker = split.workers[k];
      below.emplace_back(answer, worker.rank == 0 ? search_.subpart_subtree(task, answer, worker.thread)
                                                  : subtree_from(task, answer, worker));
    }
    std::sort(below.begin(), below.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    return search_.assembled(task, below);
  }

  static StrategyTree subtree_from(int task, int answer, const Worker& worker) {
    const int rank = worker.rank;
    const std::array<int, 3> asked{task, answer, worker.thread};
    send(asked.data(), 3, rank, EXTRACT);
    const MPI_Status status = probe(rank, SUBTREE);
    int count = 0;
    MPI_Get_count(&status, MPI_INT32_T, &count);
    std::vector<std::int32_t> numbers(static_cast<std::size_t>(count));
    MPI_Recv(numbers.data(), count, MPI_INT32_T, rank, SUBTREE, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return unflattened(numbers);
  }

  PartedSearch& search_;
  const SearchGame& game_;
  const int first_;
  const int processes_;
  const int threads_;
  const SearchOptions& options_;
  const Checkpoint& checkpoint_;  // as it was read: the tasks solved before
  CheckpointWriter* writer_;      // nothing: no checkpoint kept
  std::mutex mutex_;
  std::deque<Work> queue_;
  std::map<int, Split> splits_;
  std::map<int, int> split_milliseconds_;
  std::atomic<bool> out_of_time_{false};
};

// One thread of another process: does the work it is handed, telling
// process 0 what it did as it asks for more, until none is left.
void work_on_thread(PartedSearch& search, int thread) {
  std::array<int, RESULT_NUMBERS> result{NO_TASK, 0, 0, COSTED, 0, WHOLE_TASK, thread};
  for (;;) {
    send(result.data(), RESULT_NUMBERS, 0, RESULT);
    std::array<int, TASK_NUMBERS> given{};
    receive(given.data(), TASK_NUMBERS, 0, TASK + thread, MPI_STATUS_IGNORE);
    const int task = given[0];
    const int budget = given[1];
    const int answer = given[2];
    if (task == NO_TASK) return;
    const auto start = std::chrono::steady_clock::now();
    try {
      const int cost =
          answer == WHOLE_TASK ? search.cost_of(task, budget, thread) : search.solve_subpart(task, answer, thread);
      result = {task, cost, budget, COSTED, milliseconds_since(start), answer, thread};
    } catch (const SearchInterrupted&) {
      result = {task, 0, budget, OUT_OF_TIME, 0, answer, thread};
    }
  }
}

// Every other process: does the work it is handed on each of its threads,
// then writes the decisions process 0 asks for, until the first guess is
// done.  A failure on a thread ends the job, as on the main thread.
void work(PartedSearch& search, int threads) {
  std::vector<std::thread> workers;
  for (int thread = 0; thread < threads; ++thread) {
    workers.emplace_back([&search, thread] {
      try {
        work_on_thread(search, thread);
      } catch (const std::exception& failure) {
        std::fprintf(stderr, "abguess-solve: a search thread failed: %s\n", failure.what());
        abort_cluster(EXIT_FAILURE);
      }
    });
  }
  for (std::thread& each : workers) each.join();
  for (;;) {
    const MPI_Status status = probe(0, MPI_ANY_TAG);
    if (status.MPI_TAG != EXTRACT) {
      MPI_Recv(nullptr, 0, MPI_INT32_T, 0, DONE, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
      return;
    }
    std::array<int, 3> asked{};
    MPI_Recv(asked.data(), 3, MPI_INT32_T, 0, EXTRACT, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    const int thread = asked[2];
    if (thread < 0 || thread >= threads) throw std::runtime_error("asked for the decisions of a thread it does not have");
    const StrategyTree tree = asked[1] == WHOLE_TASK ? search.subtree(asked[0], thread)
                                                     : search.subpart_subtree(asked[0], asked[1], thread);
    const std::vector<std::int32_t> numbers = flattened(tree);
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
          if (cluster.resumed && !checkpoint.tasks.empty()) {
            const auto pieces = std::count_if(checkpoint.tasks.begin(), checkpoint.tasks.end(),
                                              [](const CheckpointTask& kept) { return kept.piece.has_value(); });
            cluster.resumed(checkpoint.tasks.size() - static_cast<std::size_t>(pieces),
                            static_cast<std::size_t>(pieces));
          }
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
  // The threads of a process talk to process 0 one at a time.
  MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
  ClusterProcess process;
  process.threads_allowed = provided >= MPI_THREAD_SERIALIZED;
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
  each.threads = std::max(1, options.threads);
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
      work(search, each.threads);
      continue;
    }
    SearchReport report =
        Coordinator(search, game, first, processes, each, checkpoint, writer ? &*writer : nullptr).run();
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
