// What abguess-play says about a game, as text with no console: the
// console dialogue and the browser's game say the same things.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/adversary.h"
#include "analysis/analysis.h"
#include "core/code.h"
#include "text/dialogue_text.h"
#include "core/notation.h"

namespace abguess {

inline constexpr std::string_view PLAY_GREETING =
    "I hold a secret of four different digits (0123 counts).\nGuess it; help lists the commands.";
inline constexpr std::string_view ADVERSARY_GREETING =
    "I hold a secret of four different digits (0123 counts), and I may change it\n"
    "as long as every answer stays true. Guess it; help lists the commands.";
inline constexpr std::string_view NOT_A_PLAY = "Please type four different digits, such as 0123, or help.";

// The greeting of a game under the notation's rules.
std::string play_greeting(const Notation& notation, bool adversary, Front front = Front::Console);
// The refusal of a line that is neither a guess nor a command.
std::string not_a_play_text(const Notation& notation, Front front = Front::Console);
// "Found 3765 in 7 guesses (6 taken back)."
std::string found_text(const Notation& notation, Code code, std::size_t guesses, std::size_t taken_back);
// "Took back 4567; it still counts."
std::string took_back_text(const Notation& notation, Code code);
// "The secret was 0123."
std::string secret_was_text(const Notation& notation, Code secret);
// A hint against the adversary: the par from here and the guess reaching it.
std::string par_hint_text(const Notation& notation, const ParValue& best);
// Under rules too large for the exact search: no hints and no review, and
// why ("the exact analysis takes games of at most …").
std::string no_search_text(const std::string& reason);
// "You have 7 guesses.": the limit, as a game starts.
std::string guesses_allowed_text(int max_guesses);
// "That was the last of your 7 guesses.": a game under a limit, lost.
std::string out_of_guesses_text(int max_guesses);
// Why undo does nothing under a limit on guesses.
std::string no_take_back_text(int max_guesses);
// After the review of a game under a limit: which guess lost the guarantee
// of finding the code within it, or that none did.
std::string limit_review_text(const LimitStanding& standing);
// A hint against a secret, from the position's report.
std::string hint_text(const Notation& notation, const Report& position);

}  // namespace abguess
