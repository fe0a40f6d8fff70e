#include "search/shared_search.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "core/parallel.h"

namespace abguess {

namespace {

// Sets smaller than this are searched on one thread: they take tens of
// milliseconds at most, and sharing them out, with a second search that
// knows nothing of what the first has found, made positions full of them
// twice as slow (0.12 s against 0.06 s for 9142:0A1B 2850:1A0B 2673:0A2B
// 3816:0A1B 7460:1A0B as a whole process).
constexpr int SHARED_FROM_DEFAULT = 250;

}  // namespace

const int SharedSearch::SHARED_FROM = SHARED_FROM_DEFAULT;

SharedSearch::SharedSearch(const SearchGame& game, Objective objective, int threads, int shared_from)
    : shared_from_(shared_from) {
  for (int t = 0; t < std::max(1, threads); ++t) searches_.push_back(std::make_unique<SetSearch>(game, objective));
}

std::uint64_t SharedSearch::rows_made() const {
  std::uint64_t made = 0;
  for (const auto& search : searches_) made += search->rows_made();
  return made;
}

void SharedSearch::set_deadline(std::optional<SetSearch::Clock::time_point> deadline) {
  for (const auto& search : searches_) search->set_deadline(deadline);
}

void SharedSearch::set_max_guesses(std::optional<int> limit) {
  for (const auto& search : searches_) search->set_max_guesses(limit);
}

void SharedSearch::set_memory_limit(std::size_t entries) {
  for (const auto& search : searches_) search->set_memory_limit(entries);
}

void SharedSearch::merge_helpers() {
  for (std::size_t t = 1; t < searches_.size(); ++t) main().absorb(*searches_[t]);
}

int SharedSearch::solve(const CodeIndex* set, int n, std::vector<int>& history) {
  SetSearch& first = main();
  if (searches_.size() == 1 || n < shared_from_) return first.solve(set, n, UNBOUNDED, first.max_parts(), history, nullptr);
  if (const auto known = first.known(set, n, history); known && known->exact) return known->value;
  // Under a limit, a set that cannot keep it is settled by the far
  // cheaper question alone; one that can has a guess below BEYOND_LIMIT.
  int unreached = UNBOUNDED;
  if (const auto limit = first.max_guesses()) {
    if (!first.finishes_within(set, n, *limit - static_cast<int>(history.size()), history)) return BEYOND_LIMIT;
    unreached = BEYOND_LIMIT;
  }

  int parts_limit = 0;
  std::vector<int> lowers;
  const std::vector<int> ordered = first.ordered_guesses(set, n, history, parts_limit, &lowers);
  // Guesses that split the set alike cost the same: one of each is enough.
  std::vector<int> guesses;
  std::vector<int> guess_lowers;
  std::unordered_set<std::uint64_t> splits;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (!splits.insert(first.partition_hash(ordered[i], set, n)).second) continue;
    guesses.push_back(ordered[i]);
    guess_lowers.push_back(lowers[i]);
  }

  // The least cost found so far, and a guess reaching it.  Each thread
  // reads the least as its budget when it starts a guess.
  std::atomic<int> least{unreached};
  std::mutex found_guard;
  int least_guess = -1;
  std::vector<std::vector<int>> histories(searches_.size(), history);
  std::vector<std::vector<CodeIndex>> rooms(searches_.size(), std::vector<CodeIndex>(static_cast<std::size_t>(n)));
  ParallelOptions parallel;
  parallel.workers = threads();
  const auto search_one = [&](int task, int worker) {
    const std::size_t t = static_cast<std::size_t>(task);
    const int budget = least.load();
    // The guesses come best bound first: once one's bound reaches the
    // least, so do all the others'.
    if (guess_lowers[t] >= budget) return;
    const auto w = static_cast<std::size_t>(worker);
    const int cost = searches_[w]->guess_cost(set, n, guesses[t], budget, parts_limit, histories[w], rooms[w].data());
    if (cost >= budget) return;
    const std::lock_guard<std::mutex> lock(found_guard);
    if (cost < least.load()) {
      least.store(cost);
      least_guess = guesses[t];
    }
  };
  try {
    run_in_parallel(static_cast<int>(guesses.size()), parallel, search_one);
  } catch (...) {
    merge_helpers();
    throw;
  }
  merge_helpers();
  if (least_guess < 0) throw std::logic_error("no guess splits the set");
  first.remember_solved(set, n, history, least.load(), least_guess);
  return least.load();
}

}  // namespace abguess
