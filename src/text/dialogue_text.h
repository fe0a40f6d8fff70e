// Texts and small formats the dialogues share, so that every program says
// the same thing the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code.h"
#include "core/notation.h"
#include "core/row.h"
#include "core/store.h"

namespace abguess {

// Where a text is read: at the console, where commands are typed (help
// lists them) and lines wrap at 80 columns, or in the page, where commands
// are buttons and a paragraph wraps itself.
enum class Front { Console, Page };

// The solver's game: what it shows and how it refuses an answer.
inline constexpr std::string_view GUESS_PREFIX = "Guess : ";
inline constexpr std::string_view PROMPT = "Enter the results ( ?A ?B ) : ";
inline constexpr std::string_view RESULT_PREFIX = "The Answer : ";
inline constexpr std::string_view RESULT_COUNT = " Guessed Times : ";

inline constexpr std::string_view NOT_AN_ANSWER =
    "Please type two numbers, A and B, such as 1 2.";
inline constexpr std::string_view CONTRADICTING_ANSWER =
    "No code fits that answer together with the earlier ones; please check it "
    "and type it again, or type undo to take back your previous answer.";
inline constexpr std::string_view NOTHING_TO_UNDO = "There is no answer to take back.";
inline constexpr std::string_view CODES_LEFT = " codes left.";
inline constexpr std::string_view CODES_LEFT_IN_NOTE = " codes left";
inline constexpr std::string_view IMPOSSIBLE_ANSWER =
    "That answer is impossible: A and B are each 0 to 4, together at most 4, "
    "and 3A 1B cannot happen.";
inline constexpr std::string_view NOT_A_GUESS = "A guess is four different digits, such as 0123.";
// The same two texts under any rules, naming their limits; the classic
// game's are the texts above.
std::string impossible_answer_text(const Rules& rules);
// The page's form of it, naming the answer typed: "The answer 5A7B is
// impossible: A and B are each 0 to 4, ...".
std::string typed_answer_impossible_text(const Rules& rules, std::int64_t a, std::int64_t b);
std::string not_a_guess_text(const Notation& notation);
// "No code gives 1111 the answer 0A1B": a row wrong on its own.
std::string no_code_gives_text(const Row& row, const Notation& notation);
// Why the answer `value` (10 * A + B, as typed) to guess g is refused, with
// `live` the codes the earlier answers leave: impossible under the rules,
// given by no code to g, or fitting none of the codes left; nothing when
// it is taken.  Refused before it filters anything, so a typo in it can be
// put right.
std::optional<std::string> answer_refusal(const Store& live, Code g, std::int64_t value, const Notation& notation);
// What abguess-hint and abguess-play say to undo with nothing to undo.
inline constexpr std::string_view NOTHING_TO_TAKE_BACK = "There is nothing to take back.";

// "rows 2 and 4", "row 3", "rows 1, 2 and 5": row numbers from 1.
std::string row_list_text(const std::vector<int>& rows);

}  // namespace abguess
