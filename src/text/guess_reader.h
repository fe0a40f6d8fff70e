// Reading a guess as a player types it: a code of the rules in their
// notation (four different digits in the classic game), blanks around
// allowed.  The one reader of typed guesses, for the rows of
// abguess-hint and the guesses of abguess-play alike, with one set of
// refusal texts.
#pragma once

#include <string_view>

#include "core/code.h"
#include "core/notation.h"

namespace abguess {

enum class GuessProblem {
  None,       // `code` holds the guess
  NotDigits,  // not a run of digits and symbols at all: perhaps a command mistyped
  NotAGuess,  // digits or symbols, but no code of the rules
};

struct GuessRead {
  GuessProblem problem = GuessProblem::NotDigits;
  Code code = 0;
};

GuessRead read_guess(std::string_view text, const Notation& notation = {});

}  // namespace abguess
