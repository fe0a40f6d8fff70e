#include "core/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace abguess {

namespace {

class SharedWork {
 public:
  SharedWork(int count, const std::function<void(int, int)>& body) : count_(count), body_(body) {}

  // Runs tasks until none is left or one has failed.  Never throws.
  void run(int worker) {
    try {
      for (int task = next_++; task < count_ && !failed_.load(); task = next_++) body_(task, worker);
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      failed_ = true;
    }
    const std::lock_guard lock(mutex_);
    ++stopped_;
    stopped_changed_.notify_all();
  }

  // Waits until `threads` threads have stopped, calling tick now and then.
  void wait_ticking(int threads, const ParallelOptions& options) {
    std::unique_lock lock(mutex_);
    for (bool done = false; !done;) {
      done = stopped_changed_.wait_for(lock, options.tick_every, [this, threads] { return stopped_ >= threads; });
      lock.unlock();
      options.tick();
      lock.lock();
    }
  }

  void rethrow_failure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  const int count_;
  const std::function<void(int, int)>& body_;
  std::atomic<int> next_{0};
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::condition_variable stopped_changed_;
  int stopped_ = 0;
  std::exception_ptr failure_;
};

}  // namespace

int available_cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

void run_in_parallel(int count, const ParallelOptions& options, const std::function<void(int task, int worker)>& body) {
  const int workers = std::max(1, options.workers);
  SharedWork work(count, body);
  // Plain threads joined by hand rather than std::jthread, which not every
  // standard library has (the browser build's has not).
  std::vector<std::thread> threads;
  const auto join_all = [&threads] {
    for (std::thread& thread : threads) thread.join();
    threads.clear();
  };
  // With a tick the calling thread watches; else it is worker 0.  One
  // worker without a tick starts no thread at all.
  const int first_spawned = options.tick ? 0 : 1;
  try {
    for (int w = first_spawned; w < workers; ++w) threads.emplace_back([&work, w]() { work.run(w); });
  } catch (...) {
    // No thread could be started: the ones that were finish first.
    join_all();
    throw;
  }
  if (options.tick) {
    work.wait_ticking(workers, options);
  } else {
    work.run(0);
  }
  join_all();
  work.rethrow_failure();
}

}  // namespace abguess
