/*
 * Plays the guess chooser's pick: the live code at the slot it returns.
 */
#include "solver/classic_strategy.h"

namespace abguess {

Code ClassicStrategy::next_guess(std::span<const Row> /*turns*/, const Store& live) {
  return live.l[chooser_.choose(live)];
}

}  // namespace abguess
