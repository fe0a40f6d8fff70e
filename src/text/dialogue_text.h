// Texts and small formats the dialogues share, so that every program says
// the same thing the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "code.h"
#include "notation.h"

namespace abguess {

inline constexpr std::string_view IMPOSSIBLE_ANSWER =
    "That answer is impossible: A and B are each 0 to 4, together at most 4, "
    "and 3A 1B cannot happen.";
inline constexpr std::string_view NOT_A_GUESS = "A guess is four different digits, such as 0123.";
// The same two texts under any rules, naming their limits; the classic
// game's are the texts above.
std::string impossible_answer_text(const Rules& rules);
std::string not_a_guess_text(const Notation& notation);
// What abguess-hint and abguess-play say to undo with nothing to undo.
inline constexpr std::string_view NOTHING_TO_TAKE_BACK = "There is nothing to take back.";

// "rows 2 and 4", "row 3", "rows 1, 2 and 5": row numbers from 1.
std::string row_list_text(const std::vector<int>& rows);

}  // namespace abguess
