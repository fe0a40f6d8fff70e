// How every guess splits a set of candidates, weighed all at once.
//
// The search looks at every code as a guess at every set it expands, so
// this is its innermost loop.  For each guess it needs the number of
// candidates giving each answer, and from those counts a lower bound on the
// guess's cost.  The counts of all guesses are kept side by side in packed
// counters (a few bits per answer, all answers in two or three words), so
// a pass over the set adds one word per guess per candidate with no
// scattered writes; the bounds are then read from tables indexed by the
// packed counts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/objective.h"
#include "search/answer_rows.h"
#include "search/search_game.h"

namespace abguess {

// Lower bounds on a set's cost that know only its size and how many parts
// any guess can split it (or any subset of it) into.  A subset is never
// split into more parts than the whole, so the bound of a set holds for all
// the sets below it.
class SizeBounds {
 public:
  SizeBounds(const SearchGame& game, Objective objective);

  // Least cost of a set of `size` candidates none of whose subsets any guess
  // splits into more than `parts` parts.
  int of(int size, int parts) const;
  // The least cost of guessing, at such a set, a code that is not one of
  // them: no answer is exact, so it makes at most one part fewer, and the
  // set's size plus the least sum of the parts' bounds over every such
  // split bounds it.  Kept for small sets; for larger ones, of().
  int outside(int size, int parts) const;
  int max_parts() const { return max_parts_; }

  // The largest set outside() is worked out for.
  static constexpr int OUTSIDE_LARGEST = 64;

 private:
  static int named(int size, int parts);
  int guessed(int size, int parts) const;
  void fill_outside(int parts);

  int max_parts_;
  int largest_;
  std::vector<int> table_;
  std::vector<int> outside_;
};

// One guess's split of a set, as the search weighs it.
struct SplitSummary {
  static constexpr int UNSETTLED = -1;
  int lower = 0;         // the set's size plus each part's size bound
  int settled_cost = 0;  // the guess's exact cost when every part needs at
                         // most one more guess (Named) or is at most a pair
                         // (Guessed); else UNSETTLED
  int parts = 0;
  int spread = 0;        // sum of squared part sizes: smaller splits finer
};

class RowPointers;

class SplitScanner {
 public:
  // Reads the rows of `rows` (which must outlive it).
  SplitScanner(AnswerRows& rows, Objective objective);

  const SizeBounds& bounds() const { return bounds_; }

  // Cost of a part of `size` codes that gave `answer`, before it is searched.
  int part_bound(int size, AnswerClass answer, int parts_limit) const {
    return answer == exact_ ? 0 : bounds_.of(size, parts_limit);
  }
  // True when a part's size bound is its exact cost.
  bool settled(int size, AnswerClass answer) const { return answer == exact_ || size <= 2; }

  // Summarises the split of `set` by each of `guesses` into `out`, in the
  // same order, bounding the parts as sets no guess splits more finely than
  // the best of `guesses` does, nor more than `parts_limit` ways.  Returns
  // the most parts any of `guesses` makes; `guesses` must stand for every
  // code up to relabellings that keep the set.
  int scan(const CodeIndex* set, int n, int parts_limit, const std::vector<int>& guesses,
           std::vector<SplitSummary>& out);

  // The same for one guess, counted directly.
  SplitSummary summarise(int guess, const CodeIndex* set, int n, int parts_limit);

  // Called now and then during a long scan, and may throw to end it: how
  // a search with a deadline stops in the middle of one.
  void set_interruption(std::function<void()> check) { interruption_ = std::move(check); }

 private:
  // A part's contribution to a summary, packed so that the contributions of
  // all parts add up field by field: lower, settled cost, unsettled parts,
  // parts, spread.  Used for sets of at most 255 codes, whose sums each
  // field holds (checked when the scanner is made).
  std::uint64_t contribution(int parts_limit, int answer, int count) const;
  SplitSummary unpack(std::uint64_t packed, int n) const;
  SplitSummary summarise_counts(const std::array<int, MAX_ANSWER_CLASSES>& counts, int n, int parts_limit) const;
  // Count the answers of `width` guesses to the n rows into the counters,
  // a guess's counters at its place in the rows.
  void scan_small(const RowPointers& rows, int n, int width);
  void scan_medium(const RowPointers& rows, int n, int width);
  RowPointers rows_for(const CodeIndex* set, int n, const std::vector<int>& guesses);
  // The summaries of `guesses` from the counters: the i-th guess's at i
  // when COMPACT, else at the guess's code.
  template <int PAIRS, bool COMPACT>
  void sum_small(int limit, int n, const std::vector<int>& guesses, std::vector<SplitSummary>& out) const;
  template <int ANSWERS, bool COMPACT>
  void sum_medium(int limit, int n, const std::vector<int>& guesses, std::vector<SplitSummary>& out) const;

  AnswerRows& rows_;
  const SearchGame& game_;
  SizeBounds bounds_;
  AnswerClass exact_;
  int classes_;
  // by_count_[limit][answer][count], count < 256.
  std::vector<std::uint64_t> by_count_;
  // by_nibble_pair_[limit][pair][byte]: two answers' 4-bit counts.
  std::vector<std::uint64_t> by_nibble_pair_;
  // The packed counters of every code: answers 0 to 7, 8 to 15 and 16 up
  // a byte each (sets up to 255 codes), or 0 to 15 and 16 up four bits each
  // (up to 15 codes).
  std::vector<std::uint64_t> low_;
  std::vector<std::uint64_t> high_;
  std::vector<std::uint64_t> top_;
  std::vector<AnswerClass> answers_;  // one guess's answers to a large set
  std::vector<AnswerClass> compact_;  // rows cut down to the guesses weighed
  std::function<void()> interruption_;
};

}  // namespace abguess
