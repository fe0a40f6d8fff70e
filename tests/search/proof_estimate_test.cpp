// The estimate of a proof's work: it counts the tasks and the sets after
// two answers that the whole-game search plans, samples each group of sizes
// as asked, and never reports less than the floor it measured.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "search/parted_search.h"
#include "search/proof_estimate.h"
#include "search/search.h"

namespace abguess {
namespace {

struct Plan {
  std::int64_t tasks = 0;
  std::int64_t sets = 0;
};

// What the whole-game search itself plans, first guess by first guess:
// its tasks, and the parts each task's second guess leaves.
Plan planned_by_the_search(const SearchGame& game, Objective objective) {
  Plan plan;
  const SearchOptions options;
  for (const int first : canonical_first_guesses(game)) {
    PartedSearch search(game, objective, first, options);
    EXPECT_TRUE(search.plan());
    plan.tasks += search.task_count();
    for (int task = 0; task < search.task_count(); ++task) {
      plan.sets += static_cast<std::int64_t>(search.subpart_answers(task).size());
    }
  }
  return plan;
}

struct Game {
  int positions;
  int symbols;
  bool repeats;
};

class ProofEstimateTest : public ::testing::TestWithParam<std::tuple<Game, Objective>> {};

TEST_P(ProofEstimateTest, CountsWhatTheSearchPlansAndSolvesEverySetOfASmallGame) {
  const auto [shape, objective] = GetParam();
  const SearchGame game(shape.positions, shape.symbols, shape.repeats);
  EstimateOptions every_set;
  every_set.samples_per_group = 1 << 20;
  const ProofEstimate estimate = estimate_proof_work(game, objective, every_set);
  const Plan plan = planned_by_the_search(game, objective);
  EXPECT_EQ(estimate.first_guesses, static_cast<int>(canonical_first_guesses(game).size()));
  EXPECT_EQ(estimate.tasks, plan.tasks);
  EXPECT_EQ(estimate.sets, plan.sets);
  std::int64_t in_groups = 0;
  for (const SizeGroupEstimate& group : estimate.groups) {
    in_groups += group.sets;
    // Every set is solved, none stopped: the group's time is what was timed.
    EXPECT_EQ(group.sampled, group.sets);
    EXPECT_EQ(group.capped, 0);
    if (group.sets > 0) {
      EXPECT_GE(group.sampled_codes, group.smallest);
      EXPECT_LE(group.sampled_codes, group.largest);
    }
    EXPECT_DOUBLE_EQ(group.seconds, group.sampled_seconds * static_cast<double>(group.sets));
  }
  EXPECT_EQ(in_groups, estimate.sets);
  EXPECT_DOUBLE_EQ(estimate.at_least_seconds, estimate.seconds);
  EXPECT_FALSE(estimate.stopped);
}

INSTANTIATE_TEST_SUITE_P(SmallGames, ProofEstimateTest,
                         ::testing::Combine(::testing::Values(Game{3, 5, false}, Game{3, 4, true}, Game{4, 4, true}),
                                            ::testing::Values(Objective::Guessed, Objective::Named)));

TEST(ProofEstimate, SamplesAsManyOfEachGroupAsAskedTheSameForTheSameSeed) {
  const SearchGame game(4, 6, false);
  EstimateOptions two;
  two.samples_per_group = 2;
  const ProofEstimate first = estimate_proof_work(game, Objective::Guessed, two);
  const ProofEstimate again = estimate_proof_work(game, Objective::Guessed, two);
  two.seed = 7;
  const ProofEstimate other_seed = estimate_proof_work(game, Objective::Guessed, two);
  bool some_other_sample = false;
  ASSERT_EQ(first.groups.size(), again.groups.size());
  for (std::size_t g = 0; g < first.groups.size(); ++g) {
    EXPECT_EQ(first.groups[g].sampled, std::min<std::int64_t>(2, first.groups[g].sets));
    EXPECT_EQ(first.groups[g].sampled_codes, again.groups[g].sampled_codes);
    some_other_sample |= first.groups[g].sampled_codes != other_seed.groups[g].sampled_codes;
  }
  EXPECT_TRUE(some_other_sample);
}

// Stopped at the cap, a set is counted at the cap for the floor; the
// estimate itself is never below the floor.
TEST(ProofEstimate, SetsStoppedAtTheCapAreCountedAtLeastAtTheCap) {
  const SearchGame game(4, 10, false);
  EstimateOptions hurried;
  hurried.samples_per_group = 2;
  hurried.cap = std::chrono::milliseconds(1);
  const ProofEstimate estimate = estimate_proof_work(game, Objective::Guessed, hurried);
  const SizeGroupEstimate& largest = estimate.groups.back();
  EXPECT_GT(largest.capped, 0);
  EXPECT_GE(largest.sampled_seconds, 0.001);
  EXPECT_GE(estimate.seconds, estimate.at_least_seconds);
}

TEST(ProofEstimate, StoppedBeforeTheSamplesItSaysSo) {
  const SearchGame game(4, 6, false);
  const std::atomic<bool> stop{true};
  EstimateOptions stopped;
  stopped.stop = &stop;
  const ProofEstimate estimate = estimate_proof_work(game, Objective::Guessed, stopped);
  EXPECT_TRUE(estimate.stopped);
  EXPECT_GT(estimate.sets, 0);
}


}  // namespace
}  // namespace abguess
