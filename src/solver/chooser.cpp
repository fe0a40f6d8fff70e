#include "solver/chooser.h"

#include <algorithm>

namespace abguess {

int GuessChooser::sample_store(const Store& store, int add) {
  const PairScore pairs(store.rules);
  int sampled = 0;
  for (int slot = 0; slot < store.ln; slot += add) {
    const PreparedCode code = pairs.prepare(store.l[slot]);
    sampled_symbols_[sampled] = code.symbols;
    sampled_symbols_of_four_[sampled] = static_cast<std::uint32_t>(code.symbols);
    sampled_sets_[sampled] = code.set;
    sampled_counts_[sampled] = code.counts;
    ++sampled;
  }
  return sampled;
}

// Scores every sampled pair once and counts, for each sampled j, how many
// sampled k give each score: the O(n^2) core that replaces weighing every
// (i, j, k) triple.  Scoring and counting in separate loops: the first has
// no scattered writes, so it vectorises, the more as the form of the score
// is chosen once for the pass (the classic game's in 32 bits a field).
template <bool REPEATS, bool FOUR_POSITIONS>
void GuessChooser::score_sampled_pairs(int positions, int sampled) {
  for (int j = 0; j < sampled; ++j) {
    auto& counts = class_counts_[j];
    counts.fill(0);
    auto& row = pair_class_[j];
    const std::uint64_t symbols_j = sampled_symbols_[j];
    const std::uint32_t symbols_of_four_j = sampled_symbols_of_four_[j];
    const std::uint32_t set_j = sampled_sets_[j];
    const std::uint64_t counts_j = sampled_counts_[j];
    for (int k = 0; k < sampled; ++k) {
      const int in_place = FOUR_POSITIONS
                               ? PairScore::in_place_of_four(symbols_of_four_j, sampled_symbols_of_four_[k], positions)
                               : PairScore::in_place(symbols_j, sampled_symbols_[k], positions);
      const int shared = REPEATS ? PairScore::shared_with_repeats(counts_j, sampled_counts_[k])
                                 : PairScore::set_size(set_j & sampled_sets_[k]);
      row[k] = static_cast<std::uint8_t>(7 * in_place + shared);
    }
    for (int k = 0; k < sampled; ++k) ++counts[row[k]];
  }
}

int GuessChooser::lowest_total_index(int sampled) const {
  int minival = NO_TOTAL_YET;
  int best_index = 0;
  for (int i = 0; i < sampled; ++i) {
    const auto& row = pair_class_[i];
    int maxjval = 0;
    for (int j = 0; j < sampled && maxjval < minival; ++j) {
      // Scores of stored codes do not depend on order, so score(i, j) is
      // row i of the same table.
      maxjval += class_counts_[j][row[j]];
    }
    // Only a strictly lower total replaces the best: the lowest slot wins ties.
    if (maxjval < minival) {
      minival = maxjval;
      best_index = i;
    }
  }
  return best_index;
}

int GuessChooser::choose(const Store& store) {
  const int add = sampling_stride(store.ln);
  const int sampled = sample_store(store, add);
  const int positions = store.rules.positions;
  const bool four = positions <= 4;
  if (store.rules.repeats) {
    four ? score_sampled_pairs<true, true>(positions, sampled) : score_sampled_pairs<true, false>(positions, sampled);
  } else {
    four ? score_sampled_pairs<false, true>(positions, sampled) : score_sampled_pairs<false, false>(positions, sampled);
  }
  const int mini = lowest_total_index(sampled) * add;
  return mini;
}

}  // namespace abguess
