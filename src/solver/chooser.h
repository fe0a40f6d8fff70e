// The guess chooser: picks the next guess among the live codes of a store.
//
// A pass takes an evenly strided sample of at most MAXIMUM live codes and
// gives each sampled code i a total: the sum, over every sampled j, of the
// number of sampled k for which score(j, k) equals score(i, j).  The lowest
// total wins; among equal totals the lowest slot wins.
#pragma once

#include <array>
#include <cstdint>

#include "core/code.h"
#include "core/pair_score.h"
#include "core/rules.h"
#include "core/store.h"

namespace abguess {

// Sampling divisor: the stride is ln / MAXIMUM + 1, so at most 500 codes
// are sampled.
inline constexpr int MAXIMUM = 500;

// Starting value of the best total; any real total (at most 500 * 500) beats it.
inline constexpr int NO_TOTAL_YET = 100000000;

constexpr int sampling_stride(int ln) { return ln / MAXIMUM + 1; }

constexpr int sample_count(int ln) {
  const int add = sampling_stride(ln);
  return (ln + add - 1) / add;
}

// Holds the working arrays of the choosing pass, so that a pass allocates
// nothing and a caller (the game, a thread of the evaluator) owns its own.
// About 270 KB: keep one per thread, not on a small stack.
class GuessChooser {
 public:
  // Slot of the chosen guess (`mini`).  The store must hold at least one
  // live code of its rules; it is not changed.
  int choose(const Store& store);

 private:
  // A score in compact form, as PairScore classes it: equal exactly when
  // the scores are equal.
  static constexpr int SCORE_CLASSES = PairScore::PAIR_CLASSES;

  int sample_store(const Store& store, int add);
  template <bool REPEATS, bool FOUR_POSITIONS>
  void score_sampled_pairs(int positions, int sampled);
  int lowest_total_index(int sampled) const;

  // The sampled codes, prepared for scoring, one array per field so that a
  // row of scores is computed many codes at a time.
  std::array<std::uint64_t, MAXIMUM> sampled_symbols_{};
  std::array<std::uint32_t, MAXIMUM> sampled_symbols_of_four_{};  // the same in 32 bits, for four positions
  std::array<std::uint32_t, MAXIMUM> sampled_sets_{};
  std::array<std::uint64_t, MAXIMUM> sampled_counts_{};
  std::array<std::array<std::uint8_t, MAXIMUM>, MAXIMUM> pair_class_{};
  std::array<std::array<std::uint16_t, SCORE_CLASSES>, MAXIMUM> class_counts_{};
};

}  // namespace abguess
