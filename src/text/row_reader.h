// Reading a row of the player's game: a guess, then the answer it got, in
// the forms abguess reads answers in ("0123 1 2", "0123 1A2B", "0123 1a 2b"),
// or with a colon between them as on a command line ("0123:1A2B").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/dialogue_text.h"
#include "core/notation.h"
#include "analysis/rows.h"

namespace abguess {

enum class RowProblem {
  None,        // `row` holds the row
  NotARow,     // not a guess followed by two numbers
  NotAGuess,   // the guess is not four different digits
  Impossible,  // the answer is no score a guess can get
  NoCodeGives, // no code gives this guess this answer (`row` holds the row)
};

struct RowRead {
  RowProblem problem = RowProblem::NotARow;
  Row row;
  // The numbers typed for A and B, once the answer was read: what an
  // impossible answer is named by.
  std::int64_t a = 0;
  std::int64_t b = 0;
};

// A row of the notation's rules and codes.
RowRead parse_row(std::string_view text, const Notation& notation = {});

// The one-line reason for a refused row typed in a dialogue, or in the page.
std::string row_problem_text(const RowRead& read, const Notation& notation = {}, Front front = Front::Console);
// The same for a row given as an argument, in the form arguments take
// ("0123:1A2B"), without a closing full stop: it goes into a usage error.
std::string row_argument_problem_text(const RowRead& read, const Notation& notation = {});

}  // namespace abguess
