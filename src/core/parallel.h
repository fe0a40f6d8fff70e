// Work shared among threads, with failures that reach the caller.
//
// A thread that lets an exception escape ends the whole process through
// std::terminate, with no word of what failed.  Here every task runs under
// a guard: the first failure stops the handing out of tasks, every thread
// is joined, and the failure is thrown again in the calling thread, where
// the program can report it.
#pragma once

#include <chrono>
#include <functional>

namespace abguess {

struct ParallelOptions {
  // Threads that run tasks; at least one.
  int workers = 1;
  // Called from the calling thread every `tick_every` while tasks run, and
  // once more after the last: progress for a terminal.  With a tick the
  // calling thread only waits; without one it runs tasks as worker 0.
  std::function<void()> tick;
  std::chrono::milliseconds tick_every{250};
};

// The processor cores this machine has, at least one: how many threads a
// long search runs by default.
int available_cores();

// Runs body(task, worker) for every task from 0 to count - 1, each once;
// `worker` (0 .. workers - 1) tells which thread runs it, so that a body can
// keep one working state per thread.  Tasks are handed out in order.
void run_in_parallel(int count, const ParallelOptions& options, const std::function<void(int task, int worker)>& body);

}  // namespace abguess
