// How much work a proof of a game's least total would take, from a sample,
// for games far too large to prove on one machine (5 of 8 with repeats).
//
// The whole-game search is made of tasks: a first guess (one of each kind),
// a part its answer leaves, and a second guess there.  A task is costed by
// solving the sets that second guess's answers leave.  This counts every
// such set, groups them by size (1, 2-3, 4-7, ... codes), and solves a
// sample of each group exactly, one at a time and from an empty memory, each
// within a cap.  A group's time is its count times its sample's mean.  Sets
// stopped at the cap are counted two ways: at the cap (so the figure is a
// floor), and as a law fitted to the time of the largest groups solved whole
// says (t = a * codes^k).
//
// The sum is the time of solving every set after two answers exactly, one
// after another: not the search's own work, which cuts most second guesses
// short with bounds and remembers sets met twice.  The ratio between the two
// is measured on games that can be proven (see doc/cluster-search.md).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/objective.h"
#include "search/search_game.h"

namespace abguess {

struct EstimateOptions {
  // Sets solved from each group of sizes (every set of a smaller group).
  int samples_per_group = 8;
  // The most time one sampled set is given.
  std::chrono::steady_clock::duration cap = std::chrono::seconds(30);
  int threads = 1;
  std::uint64_t seed = 1;
  // Called now and then with the share of the sampled sets solved, 0 to 1.
  std::function<void(double)> progress;
  const std::atomic<bool>* stop = nullptr;
};

struct SizeGroupEstimate {
  int smallest = 0;  // codes in a set of the group, at least
  int largest = 0;   // and at most
  std::int64_t sets = 0;
  int sampled = 0;
  int capped = 0;              // of the sampled sets, stopped at the cap
  double sampled_codes = 0;    // mean codes of the sampled sets
  double sampled_seconds = 0;  // mean time of the sampled sets, capped ones at the cap
  double seconds = 0;          // the group's time: capped sets as the growth law says
};

// t = factor * codes^exponent seconds, fitted to the largest groups solved whole.
struct GrowthLaw {
  double factor = 0;
  double exponent = 0;
  double seconds(double codes) const;
};

struct ProofEstimate {
  int first_guesses = 0;
  std::int64_t tasks = 0;  // second guesses at the parts, over every first guess
  std::int64_t sets = 0;   // sets their answers leave
  std::vector<SizeGroupEstimate> groups;
  std::optional<GrowthLaw> growth;
  double at_least_seconds = 0;  // capped sets at the cap
  double seconds = 0;           // capped sets as the growth law says (at least the cap)
  bool stopped = false;         // by the stop flag, before every sample was solved
};

ProofEstimate estimate_proof_work(const SearchGame& game, Objective objective, const EstimateOptions& options);

}  // namespace abguess
