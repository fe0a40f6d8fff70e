/*
 * Picks the sampled code i with the fewest pairs (j, k) of sampled codes that i answers alike,
 * which is the sum of its squared answer-class sizes.
 */
#include "reference_chooser.h"

#include "solver/chooser.h"
#include "core/rules.h"

namespace abguess::testing {

int reference_choose(const Store& store) {
  const auto& l = store.l;
  const int ln = store.ln;
  int minival = NO_TOTAL_YET;
  const int add = ln / MAXIMUM + 1;
  int mini = 0;
  for (int i = 0; i < ln; i += add) {
    int maxjval = 0;
    for (int j = 0; j < ln; j += add) {
      const Score gs = score(store.rules, l[i], l[j]);
      for (int k = 0; k < ln; k += add) {
        if (score(store.rules, l[j], l[k]) == gs) {
          ++maxjval;
          // Once the count reaches the best so far it cannot win, since only a strictly smaller
          // count replaces mini; ties keep the earlier slot.
          if (maxjval == minival) break;
        }
      }
      if (maxjval == minival) break;
    }
    if (maxjval < minival) {
      minival = maxjval;
      mini = i;
    }
  }
  return mini;
}

}  // namespace abguess::testing
