// A position's analysis as the player reads it: lines of text, or one JSON
// object for other programs.  Every figure says whether it is proven.
// Codes are written in the notation given: by default the classic game's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "core/notation.h"
#include "analysis/review.h"

namespace abguess {

// A figure with two decimals, "2.46".
std::string two_decimals(double value);

// "2.46", or "between 2.40 and 2.46" for a figure not proven: a total over
// `codes` codes as guesses per code.
std::string average_text(const Figure& figure, int codes);

// "37 codes left: 0125 0126 ..." (the codes listed when at most `list`).
std::string codes_left_line(const std::vector<Code>& codes, int list, const Notation& notation = {});

// "Best next guess: 1245 (2.46 guesses on average from it on, 4 at worst;
// proven best)."
std::string best_guess_line(const NextGuess& best, int codes, const Notation& notation = {});
// What that line says of the guess, between its brackets.
std::string best_guess_detail(const NextGuess& best, int codes);

// The guesses a row's guess lost, as its grade line shows them, without
// the unit: "none", "0.27", "between 0.01 and 0.10".
std::string lost_amount_text(const RowGrade& grade);

// "Row 2, 4567: 3.10 guesses on average from this guess on, 2.95 from the
// best guess (such as 1245): 0.15 guesses lost (proven)."
// Under a limit on guesses, a row whose guess cannot keep it whatever the
// answer says so instead: "Row 2, 4567: this guess cannot surely find
// every code within 6 guesses; the best guess (such as 1245) does, ..."
std::string grade_line(int row_number, const RowGrade& grade, const Notation& notation = {},
                       std::optional<int> limit = std::nullopt);

// "Every code left can surely be found within the limit of 6 guesses (2
// played).", or that no strategy does, and which row lost the guarantee.
std::string limit_line(const LimitStanding& standing);

// "From here you can surely finish within 3 more guesses, with 1245."
std::string sure_finish_line(const SureFinish& sure, const Notation& notation = {});
// Whether that line tells more than the best guess's worst case does: not
// when fewer were not ruled out and it is that worst case.
bool adds_to_best(const SureFinish& sure, const std::optional<NextGuess>& best);

// The lines after a row, or for a whole report: each row's grade, the codes
// left, then the best next guess or what ends the game.
std::vector<std::string> report_lines(const Report& report, int list, const Notation& notation = {});

// The review after a game of abguess-play: a heading, one line per guess
// played (those taken back too), and the sum; each within 80 columns.
// `found`: the code was found, else the player gave up; `guesses`: how
// many were played.
std::vector<std::string> review_lines(const Review& review, bool found, int guesses,
                                      const Notation& notation = {}, bool out_of_guesses = false);

// "Counting every guess until the code is answered 4A 0B.": what every
// figure of a report counts under the objective.
std::string counting_text(Objective objective, const Rules& rules = {});

// "no code", "1 code", "14 codes".
std::string codes_count_text(int codes);

// "Dropping row 1 leaves 14 codes; dropping row 3 leaves no code.": for
// rows that conflict, which one to check first; when dropping no single
// row leaves a code, the fewest rows that do ("Dropping any one of them
// leaves no code; dropping rows 1 and 3 leaves 2 codes.").
std::string dropping_text(const Conflict& conflict);

// The report as one JSON object on one line.
std::string report_json(const Report& report, const Notation& notation = {});

}  // namespace abguess
