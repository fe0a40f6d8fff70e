#include "solver/random.h"

#include <vector>

namespace abguess {

int DrawGenerator::draw() {
  // The classic portable linear congruential generator; its high bits are
  // the well-mixed ones, so the draw is taken from bits 16 to 30.
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int>((state_ >> 16) & static_cast<std::uint32_t>(DRAW_MAX));
}

int draw_below(DrawGenerator& generator, int count) {
  // Two draws of 15 bits make 30: for up to a million codes the remainder
  // favours some by less than one part in a thousand.
  const std::uint32_t high = static_cast<std::uint32_t>(generator.draw());
  const std::uint32_t low = static_cast<std::uint32_t>(generator.draw());
  return static_cast<int>((high << 15 | low) % static_cast<std::uint32_t>(count));
}

int first_guess_slot(int r1, int r2, int ln) { return r1 * r2 % ln; }

int drawn_first_slot(std::uint32_t seed, const Store& full, const Strategy& strategy) {
  DrawGenerator generator(seed);
  const int r1 = generator.draw();
  const int r2 = generator.draw();
  std::vector<int> playable;
  for (int slot = 0; slot < full.ln; ++slot) {
    if (strategy.plays_from(full.l[slot])) playable.push_back(slot);
  }
  return playable[static_cast<std::size_t>(first_guess_slot(r1, r2, static_cast<int>(playable.size())))];
}

}  // namespace abguess
