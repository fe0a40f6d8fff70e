// One row of a game: a guess and the answer it got.  The guesser's turns,
// the rows a player types into abguess-hint and the rows abguess-play
// answers are all rows.
#pragma once

#include "core/code.h"

namespace abguess {

struct Row {
  Code guess = 0;
  Score answer = 0;  // 10 * A + B
  bool operator==(const Row&) const = default;
};

}  // namespace abguess
