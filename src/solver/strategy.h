// What the game asks of a strategy: the next guess.
//
// The game hands over the turns played so far (each guess with the answer
// accepted for it, the first guess first) and the candidates they leave,
// and never knows which strategy it holds.  A strategy keeps nothing from
// one call to the next, so taking an answer back needs nothing from it.
#pragma once

#include <optional>
#include <span>

#include "core/code.h"
#include "core/row.h"
#include "core/store.h"

namespace abguess {

class Strategy {
 public:
  virtual ~Strategy() = default;
  // The guess to show next.  `turns` is not empty and `live` holds the two
  // or more codes that fit every turn.
  virtual Code next_guess(std::span<const Row> turns, const Store& live) = 0;
  // Whether it can play a game that opens with `first`; every strategy
  // but a tree written from one first guess can.
  virtual bool plays_from(Code /*first*/) const { return true; }
  // The first guess it is written from, if it has one.
  virtual std::optional<Code> own_first_guess() const { return std::nullopt; }
};

}  // namespace abguess
