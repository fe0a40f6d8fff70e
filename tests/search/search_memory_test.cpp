// The search's memory, and what the set search refuses.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "search/search_game.h"
#include "search/search_memory.h"
#include "search/set_search.h"

namespace abguess {
namespace {

SetKey key(int k) { return SetKey{static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(k) * 7}; }

TEST(SearchMemory, RemembersAndReplaces) {
  SearchMemory memory;
  EXPECT_FALSE(memory.find(key(1)));
  memory.remember(key(1), 10, Known{25, false, -1});
  memory.remember(key(1), 10, Known{27, true, 3});
  const auto found = memory.find(key(1));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->value, 27);
  EXPECT_TRUE(found->exact);
  EXPECT_EQ(found->best_guess, 3);
  EXPECT_EQ(memory.size(), 1u);
}

// Past its limit the memory keeps the largest sets, whose searches cost
// the most, and drops down to half the limit so drops stay rare.
TEST(SearchMemory, PastItsLimitDropsTheSmallestSetsFirst) {
  constexpr std::size_t LIMIT = 100;
  SearchMemory memory(LIMIT);
  for (int k = 0; k <= static_cast<int>(LIMIT); ++k) memory.remember(key(k), k % 10 == 0 ? 1000 + k : k % 10, {k, true, 0});
  EXPECT_LE(memory.size(), LIMIT);
  EXPECT_GE(memory.size(), LIMIT / 2);
  for (int k = 0; k <= static_cast<int>(LIMIT); k += 10) EXPECT_TRUE(memory.find(key(k))) << "large set " << k;
  for (int k = 1; k <= static_cast<int>(LIMIT); k += 10) EXPECT_FALSE(memory.find(key(k))) << "small set " << k;
}

TEST(SearchMemory, ALimitSetLaterTakesEffectAtOnce) {
  SearchMemory memory;
  for (int k = 0; k < 50; ++k) memory.remember(key(k), k, {k, true, 0});
  memory.set_limit(10);
  EXPECT_LE(memory.size(), 10u);
  EXPECT_TRUE(memory.find(key(49)));
}

// What another memory knows is taken in: a set new to this one, an exact
// answer over a bound, and the higher of two bounds; what is already exact
// here stays.
TEST(SearchMemory, AbsorbsTheBetterOfTwoAnswers) {
  SearchMemory mine;
  mine.remember(key(1), 10, Known{25, false, -1});
  mine.remember(key(2), 10, Known{30, false, -1});
  mine.remember(key(3), 10, Known{40, true, 5});
  mine.remember(key(4), 10, Known{20, false, -1});
  SearchMemory theirs;
  theirs.remember(key(1), 10, Known{27, true, 8});
  theirs.remember(key(2), 10, Known{28, false, -1});
  theirs.remember(key(3), 10, Known{40, true, 6});
  theirs.remember(key(4), 10, Known{22, false, -1});
  theirs.remember(key(5), 12, Known{33, false, -1});
  mine.absorb(theirs);
  EXPECT_EQ(mine.size(), 5u);
  const auto value_of = [&mine](int k) { return *mine.find(key(k)); };
  EXPECT_TRUE(value_of(1).exact);
  EXPECT_EQ(value_of(1).value, 27);
  EXPECT_EQ(value_of(2).value, 30);
  EXPECT_EQ(value_of(3).best_guess, 5);
  EXPECT_EQ(value_of(4).value, 22);
  EXPECT_EQ(value_of(5).value, 33);
}

// Keys whose low bits agree share a first slot: each is still found, and
// none is lost as the table grows.
TEST(SearchMemory, KeepsKeysThatCollideAcrossGrowth) {
  SearchMemory memory;
  for (int k = 0; k < 5000; ++k) {
    memory.remember(SetKey{static_cast<std::uint64_t>(k) << 32, static_cast<std::uint64_t>(k)}, 3, {k, true, 0});
  }
  EXPECT_EQ(memory.size(), 5000u);
  for (int k = 0; k < 5000; k += 37) {
    const auto found = memory.find(SetKey{static_cast<std::uint64_t>(k) << 32, static_cast<std::uint64_t>(k)});
    ASSERT_TRUE(found) << k;
    EXPECT_EQ(found->value, k);
  }
  EXPECT_FALSE(memory.find(SetKey{1, 1}));
}

}  // namespace
}  // namespace abguess
