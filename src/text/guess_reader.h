// Reading a guess as a player types it: four different digits, blanks
// around allowed.  The one reader of typed guesses, for the rows of
// abguess-hint and the guesses of abguess-play alike, with one set of
// refusal texts.
#pragma once

#include <string_view>

#include "code.h"

namespace abguess {

enum class GuessProblem {
  None,       // `code` holds the guess
  NotDigits,  // not a run of digits at all: perhaps a command mistyped
  NotAGuess,  // digits, but not four different ones
};

struct GuessRead {
  GuessProblem problem = GuessProblem::NotDigits;
  Code code = 0;
};

GuessRead read_guess(std::string_view text);

}  // namespace abguess
