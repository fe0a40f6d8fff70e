/*
 * Estimates how long solving every set left after two answers would take, working from a timed
 * sample. count_sets_after_two walks each canonical first guess, the parts that need a search and
 * their ordered second guesses. It counts each resulting set into power-of-two size groups, and
 * GroupSampler keeps a uniform sample of each group. The samples are then solved exactly in
 * parallel, largest first, each worker on its own SetSearch under the cap. The times are averaged
 * per group, a growth law is fitted to the uncapped groups, and each group's mean is scaled by its
 * count.
 */
#include "search/proof_estimate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <mutex>

#include "core/parallel.h"
#include "search/search.h"
#include "search/set_search.h"

namespace abguess {

namespace {

// Groups solved whole whose mean is below this are too quick to time
// well, and too small to say how the time grows.
constexpr double SHORTEST_FITTED_SECONDS = 0.01;
// The largest groups solved whole that the growth law is fitted to.
constexpr int FITTED_GROUPS = 3;

// A set after two answers: first guess, its answer's part, second guess
// and its answer; codes counts the set.
struct SetAfterTwo {
  int first;
  AnswerClass first_answer;
  int second;
  AnswerClass second_answer;
  int codes;
};

// The index of the highest set bit: 1 code gives group 0, 2-3 give 1, and 5 gives 2 (the 4-7
// group). codes must be at least 1.
int group_of(int codes) { return std::bit_width(static_cast<unsigned>(codes)) - 1; }

// A fixed generator, so that the same seed samples the same sets anywhere.
class SampleRandom {
 public:
  explicit SampleRandom(std::uint64_t seed) : state_(seed) {}
  // n must be above zero.
  std::uint64_t below(std::uint64_t n) { return next() % n; }

 private:
  // Each call moves the state on by a fixed step and mixes it, so one seed always yields one
  // sequence.
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

// Keeps a uniform sample of the sets of each group as they are counted.
class GroupSampler {
 public:
  GroupSampler(int per_group, std::uint64_t seed) : per_group_(per_group), random_(seed) {}

  // Reservoir sampling: while a group holds fewer than per_group_ sets, each is kept. After that,
  // the seen-th set replaces a random kept one with chance per_group_/seen. With 8 kept, the 10th
  // set draws a slot in 0..9 and is kept only on 0..7.
  void offer(const SetAfterTwo& set) {
    const auto g = static_cast<std::size_t>(group_of(set.codes));
    // counts_ and kept_ grow together, so they always have the same length.
    if (g >= counts_.size()) {
      counts_.resize(g + 1, 0);
      kept_.resize(g + 1);
    }
    const std::int64_t seen = ++counts_[g];
    if (static_cast<int>(kept_[g].size()) < per_group_) {
      kept_[g].push_back(set);
    } else {
      const std::uint64_t slot = random_.below(static_cast<std::uint64_t>(seen));
      if (slot < static_cast<std::uint64_t>(per_group_)) kept_[g][slot] = set;
    }
  }
  const std::vector<std::int64_t>& counts() const { return counts_; }
  const std::vector<std::vector<SetAfterTwo>>& kept() const { return kept_; }

 private:
  int per_group_;
  SampleRandom random_;
  std::vector<std::int64_t> counts_;
  std::vector<std::vector<SetAfterTwo>> kept_;
};

std::vector<CodeIndex> codes_answering(const SearchGame& game, int guess, AnswerClass answer,
                                       const std::vector<CodeIndex>& among) {
  std::vector<CodeIndex> codes;
  for (const CodeIndex c : among) {
    if (game.answer(guess, c) == answer) codes.push_back(c);
  }
  return codes;
}

std::vector<CodeIndex> every_code(const SearchGame& game) {
  std::vector<CodeIndex> codes(static_cast<std::size_t>(game.size()));
  for (int c = 0; c < game.size(); ++c) codes[static_cast<std::size_t>(c)] = static_cast<CodeIndex>(c);
  return codes;
}

// What the whole-game search would plan: for every first guess, the parts
// needing a search (more than two codes; guessed, not the code found) and
// the second guesses it tries at each; every set their answers leave is
// offered to the sampler.  Returns the number of tasks.
std::int64_t count_sets_after_two(const SearchGame& game, Objective objective, SetSearch& search,
                                  GroupSampler& sampler, std::vector<int>& parts_limit_of) {
  const std::vector<CodeIndex> all = every_code(game);
  const int classes = game.answer_classes();
  // An empty set needs nothing. Under Guessed, codes answered exactly are found by the guess
  // itself.
  const auto needs_search = [&](AnswerClass a, std::size_t n) {
    return n > 0 && !(objective == Objective::Guessed && a == game.exact_class());
  };
  std::int64_t tasks = 0;
  for (const int first : canonical_first_guesses(game)) {
    for (int a = 0; a < classes; ++a) {
      const auto first_answer = static_cast<AnswerClass>(a);
      const std::vector<CodeIndex> part = codes_answering(game, first, first_answer, all);
      // Parts of one or two codes are skipped, as the comment above the function describes.
      if (part.size() <= 2 || !needs_search(first_answer, part.size())) continue;
      std::vector<int> history{first};
      int parts_limit = 0;
      // ordered_guesses also fills parts_limit. It is stored per (first, answer) so that each
      // timed solve uses the same limit.
      const std::vector<int> seconds =
          search.ordered_guesses(part.data(), static_cast<int>(part.size()), history, parts_limit);
      // Laid out as first * classes + answer, matching the size * classes vector that
      // estimate_proof_work allocates.
      parts_limit_of[static_cast<std::size_t>(first) * static_cast<std::size_t>(classes) + a] = parts_limit;
      tasks += static_cast<std::int64_t>(seconds.size());
      for (const int second : seconds) {
        std::vector<int> sizes(static_cast<std::size_t>(classes), 0);
        // Splits the part by the second guess's answers, giving the size of each set left.
        for (const CodeIndex c : part) ++sizes[game.answer(second, c)];
        for (int b = 0; b < classes; ++b) {
          if (!needs_search(static_cast<AnswerClass>(b), static_cast<std::size_t>(sizes[b]))) continue;
          sampler.offer({first, first_answer, second, static_cast<AnswerClass>(b), sizes[b]});
        }
      }
    }
  }
  return tasks;
}

// done stays false for a sample that was never run because the stop flag ended the run. Such
// samples are left out of every mean.
struct SampleTime {
  double seconds = 0;
  bool capped = false;
  bool done = false;
};

// Solves one sampled set exactly, as a search meeting it for the first time
// would; a set not solved within the cap is timed at the cap.
SampleTime time_exact_solve(const SearchGame& game, SetSearch& search, const SetAfterTwo& set, int parts_limit,
                            const EstimateOptions& options) {
  // Rebuilds the set from scratch: every code filtered by the first answer, then by the second.
  const std::vector<CodeIndex> part = codes_answering(game, set.first, set.first_answer, every_code(game));
  std::vector<CodeIndex> codes = codes_answering(game, set.second, set.second_answer, part);
  std::vector<int> history{set.first, set.second};
  // The worker's search is reused across samples, so it is cleared before each timing.
  search.forget();
  const auto start = std::chrono::steady_clock::now();
  search.set_deadline(start + options.cap);
  SampleTime time;
  try {
    search.solve(codes.data(), static_cast<int>(codes.size()), UNBOUNDED, parts_limit, history, nullptr);
  } catch (const SearchInterrupted&) {
    // An interrupt caused by the stop flag ends the whole estimate. Any other interrupt is the
    // cap's deadline.
    if (options.stop != nullptr && options.stop->load()) throw;
    time.capped = true;
  }
  time.done = true;
  time.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (time.capped) time.seconds = std::chrono::duration<double>(options.cap).count();
  return time;
}

// Least squares of log time on log codes over the largest groups solved
// whole that take long enough to time.
std::optional<GrowthLaw> fit_growth(const std::vector<SizeGroupEstimate>& groups) {
  std::vector<std::pair<double, double>> points;
  // Walks from the largest group down. It skips groups with no samples, with any capped sample, or
  // with a mean under SHORTEST_FITTED_SECONDS, and stops at FITTED_GROUPS points.
  for (auto g = groups.rbegin(); g != groups.rend() && static_cast<int>(points.size()) < FITTED_GROUPS; ++g) {
    if (g->sampled == 0 || g->capped > 0 || g->sampled_seconds < SHORTEST_FITTED_SECONDS) continue;
    points.emplace_back(std::log(g->sampled_codes), std::log(g->sampled_seconds));
  }
  // At least two points are needed for a line.
  if (points.size() < 2) return std::nullopt;
  double mx = 0, my = 0;
  for (const auto& [x, y] : points) {
    mx += x;
    my += y;
  }
  mx /= static_cast<double>(points.size());
  my /= static_cast<double>(points.size());
  double sxy = 0, sxx = 0;
  for (const auto& [x, y] : points) {
    sxy += (x - mx) * (y - my);
    sxx += (x - mx) * (x - mx);
  }
  // sxx is zero when every point has the same mean codes.
  if (sxx <= 0) return std::nullopt;
  GrowthLaw law;
  law.exponent = sxy / sxx;
  // Example: the points (100 codes, 1 s) and (200 codes, 4 s) give exponent ln4/ln2 = 2 and factor
  // 2/20000 = 1e-4, and 1e-4 * 100^2 = 1 s.
  law.factor = std::exp(my - law.exponent * mx);
  return law;
}

}  // namespace

double GrowthLaw::seconds(double codes) const { return factor * std::pow(codes, exponent); }

ProofEstimate estimate_proof_work(const SearchGame& game, Objective objective, const EstimateOptions& options) {
  // One SetSearch per worker, so the workers share no search state.
  const int threads = std::max(1, options.threads);
  std::vector<std::unique_ptr<SetSearch>> searches;
  for (int t = 0; t < threads; ++t) {
    searches.push_back(std::make_unique<SetSearch>(game, objective));
    searches.back()->set_stop(options.stop);
  }
  GroupSampler sampler(options.samples_per_group, options.seed);
  std::vector<int> parts_limit_of(static_cast<std::size_t>(game.size()) * static_cast<std::size_t>(game.answer_classes()));
  ProofEstimate estimate;
  estimate.first_guesses = static_cast<int>(canonical_first_guesses(game).size());
  // Counting runs on the first search before any parallel work starts.
  estimate.tasks = count_sets_after_two(game, objective, *searches[0], sampler, parts_limit_of);

  // The samples, largest first, so that the longest start first.
  std::vector<SetAfterTwo> samples;
  for (const auto& kept : sampler.kept()) samples.insert(samples.end(), kept.begin(), kept.end());
  // Descending by codes. The stable sort keeps equal sizes in the sampler's group order.
  std::stable_sort(samples.begin(), samples.end(), [](const SetAfterTwo& x, const SetAfterTwo& y) { return x.codes > y.codes; });
  std::vector<SampleTime> times(samples.size());
  // Guards solved and the progress callback, which any worker may reach.
  std::mutex progress_mutex;
  int solved = 0;
  ParallelOptions parallel;
  parallel.workers = threads;
  try {
    run_in_parallel(static_cast<int>(samples.size()), parallel, [&](int k, int worker) {
      const SetAfterTwo& set = samples[static_cast<std::size_t>(k)];
      const int parts_limit =
          parts_limit_of[static_cast<std::size_t>(set.first) * static_cast<std::size_t>(game.answer_classes()) + set.first_answer];
      times[static_cast<std::size_t>(k)] = time_exact_solve(game, *searches[static_cast<std::size_t>(worker)], set, parts_limit, options);
      if (!options.progress) return;
      const std::lock_guard lock(progress_mutex);
      options.progress(static_cast<double>(++solved) / static_cast<double>(samples.size()));
    });
  } catch (const SearchInterrupted&) {
    estimate.stopped = true;
  }

  const auto& counts = sampler.counts();
  for (std::size_t g = 0; g < counts.size(); ++g) {
    SizeGroupEstimate group;
    // Group g covers 2^g to 2^(g+1)-1 codes; for example, g = 2 covers 4 to 7.
    group.smallest = 1 << g;
    group.largest = (2 << g) - 1;
    // Every set counted in the group, sampled or not.
    group.sets = counts[g];
    for (std::size_t k = 0; k < samples.size(); ++k) {
      if (!times[k].done || static_cast<std::size_t>(group_of(samples[k].codes)) != g) continue;
      ++group.sampled;
      group.capped += times[k].capped ? 1 : 0;
      group.sampled_codes += samples[k].codes;
      group.sampled_seconds += times[k].seconds;
    }
    if (group.sampled > 0) {
      group.sampled_codes /= group.sampled;
      group.sampled_seconds /= group.sampled;
    }
    estimate.sets += group.sets;
    estimate.groups.push_back(group);
  }
  estimate.growth = fit_growth(estimate.groups);
  for (std::size_t g = 0; g < estimate.groups.size(); ++g) {
    SizeGroupEstimate& group = estimate.groups[g];
    double sum = 0;
    for (std::size_t k = 0; k < samples.size(); ++k) {
      if (!times[k].done || static_cast<std::size_t>(group_of(samples[k].codes)) != g) continue;
      double seconds = times[k].seconds;
      // A capped sample counts at the law's time, but never less than the cap. Without a law, it
      // stays at the cap.
      if (times[k].capped && estimate.growth) seconds = std::max(seconds, estimate.growth->seconds(samples[k].codes));
      sum += seconds;
    }
    // Example: 8 samples summing to 4 s in a group of 1000 sets gives 0.5 * 1000 = 500 s.
    group.seconds = group.sampled > 0 ? sum / group.sampled * static_cast<double>(group.sets) : 0;
    // Uses sampled_seconds, where capped samples count at the cap, so this total is a floor.
    estimate.at_least_seconds += group.sampled_seconds * static_cast<double>(group.sets);
    estimate.seconds += group.seconds;
  }
  return estimate;
}

}  // namespace abguess
