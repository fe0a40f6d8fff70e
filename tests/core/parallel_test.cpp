#include "core/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace abguess {
namespace {

class Parallel : public ::testing::TestWithParam<bool> {
 protected:
  // With a tick the calling thread watches; without, it works.
  ParallelOptions options(int workers) {
    ParallelOptions chosen;
    chosen.workers = workers;
    chosen.tick_every = std::chrono::milliseconds(1);
    if (GetParam()) chosen.tick = [this]() { ++ticks_; };
    return chosen;
  }
  std::atomic<int> ticks_{0};
};

TEST_P(Parallel, RunsEveryTaskOnceOnItsWorkers) {
  constexpr int TASKS = 1000;
  constexpr int WORKERS = 3;
  std::vector<std::atomic<int>> runs(TASKS);
  std::atomic<bool> worker_in_range{true};
  run_in_parallel(TASKS, options(WORKERS), [&](int task, int worker) {
    ++runs[task];
    if (worker < 0 || worker >= WORKERS) worker_in_range = false;
  });
  for (int task = 0; task < TASKS; ++task) EXPECT_EQ(runs[task].load(), 1) << task;
  EXPECT_TRUE(worker_in_range.load());
  if (GetParam()) {
    EXPECT_GE(ticks_.load(), 1);
  }
}

// A failure in any thread, the calling one included, reaches the caller
// as the exception it was; without the guard the process would end.
TEST_P(Parallel, AFailureInAnyThreadReachesTheCaller) {
  constexpr int TASKS = 200;
  for (int failing_worker = 0; failing_worker < 2; ++failing_worker) {
    std::atomic<int> started{0};
    // Tasks take a while, so that both threads get some.
    EXPECT_THROW(run_in_parallel(TASKS, options(2),
                                 [&](int, int worker) {
                                   ++started;
                                   std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                   if (worker == failing_worker) throw std::length_error("too long");
                                 }),
                 std::length_error);
    // Tasks stop being handed out once one has failed.
    EXPECT_LT(started.load(), TASKS);
  }
}

TEST_P(Parallel, NoTasksIsNoWork) {
  bool ran = false;
  run_in_parallel(0, options(2), [&](int, int) { ran = true; });
  EXPECT_FALSE(ran);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTick, Parallel, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ticking" : "Working"; });

}  // namespace
}  // namespace abguess
