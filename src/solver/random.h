// The generator that picks the first guess, and the secrets of abguess-play
// and of the page's game.
//
// Our own generator, so that every platform draws from 0 to 32767 (the C
// library's rand() does not give that range everywhere) and the same seed
// gives the same first guess, and the same secrets, everywhere: in the
// console and in the page, whose standard library is another one.
#pragma once

#include <cstdint>

#include "core/store.h"
#include "solver/strategy.h"

namespace abguess {

inline constexpr int DRAW_MAX = 32767;

class DrawGenerator {
 public:
  explicit DrawGenerator(std::uint32_t seed) : state_(seed) {}

  // Next draw, 0 to DRAW_MAX inclusive.
  int draw();

 private:
  std::uint32_t state_;
};

// A number from 0 to count - 1 (count at most 2^30) from two draws: the
// secret of a game of `count` codes.
int draw_below(DrawGenerator& generator, int count);

// Slot of the first guess for two draws: (r1 * r2) mod ln.  Both draws are at
// most 32767, so the product fits a signed 32-bit integer.
int first_guess_slot(int r1, int r2, int ln);

// The slot of the full store drawn as the first guess for `seed`: two
// draws pick among the codes the strategy plays from (every code, but for
// a tree written under rules with repeats: the codes shaped like its own
// first guess).
int drawn_first_slot(std::uint32_t seed, const Store& full, const Strategy& strategy);

}  // namespace abguess
