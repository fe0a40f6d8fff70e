// The rules of a game: how many positions a code has, how many symbols it
// is made of, and whether a symbol may appear more than once (as in the peg
// board game, Mastermind).  The classic game is four different digits out
// of ten.
//
// A code keeps the form the rest of the program already uses: its symbols
// 0 .. symbols - 1 written as the decimal digits of one integer, one digit
// per position, so 0123 is 123 and, with six positions, 001122 is 1122.  An
// answer stays 10 * A + B.  With repeats, B counts what the board game
// calls white pegs: for each symbol the smaller of its counts in the guess
// and in the code, summed over the symbols, less A; so the score of two
// codes does not depend on their order under any rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/code.h"

namespace abguess {

inline constexpr int FEWEST_POSITIONS = 1;
inline constexpr int MOST_POSITIONS = 6;
inline constexpr int FEWEST_SYMBOLS = 2;
inline constexpr int MOST_SYMBOLS = 10;

struct Rules {
  int positions = CODE_DIGITS;
  int symbols = 10;
  bool repeats = false;

  bool operator==(const Rules&) const = default;

  // Four different digits out of ten: the game whose fast paths, tables and
  // texts are the program's defaults.
  bool is_classic() const { return *this == Rules{}; }
  // How many codes there are: symbols^positions with repeats, else
  // symbols! / (symbols - positions)!.
  int code_count() const;
  // The score of a code against itself.
  Score exact() const { return 10 * positions; }
};

// 4 positions, 6 symbols, repeats.
inline constexpr Rules MASTERMIND_RULES{4, 6, true};

// What keeps rules from being played, if anything.
enum class RulesFault {
  None,
  Positions,      // not FEWEST_POSITIONS to MOST_POSITIONS
  Symbols,        // not FEWEST_SYMBOLS to MOST_SYMBOLS
  TooFewSymbols,  // without repeats, fewer symbols than positions
};
RulesFault rules_fault(const Rules& rules);

// Why these rules cannot be played, in the words of the command line
// ("--positions takes ..."), or nothing when they can.
std::optional<std::string> rules_problem(const Rules& rules);

// Symbol at `position` (0 is the leftmost) of a code of these rules.
int symbol_at(const Rules& rules, Code code, int position);

// The score of x against y under the rules; both must be codes of them.
Score score(const Rules& rules, Code x, Code y);

// True when a guess can get this answer from some code: A and B each at
// least 0, A + B at most the positions, and never positions - 1 in place
// with the last symbol elsewhere.
bool is_possible_score(const Rules& rules, std::int64_t value);
// True when some code of the rules gives guess g the answer `value`: an
// answer that no code can give is wrong on its own, whatever else stands
// with it (under repeats, 1111 is never answered 0A1B).
bool some_code_answers(const Rules& rules, Code g, std::int64_t value);
// Every such answer, ascending: exact() last.
std::vector<Score> possible_scores(const Rules& rules);

// True when `code` is a code of these rules.
bool is_code(const Rules& rules, Code code);
// Every code of the rules, ascending.
std::vector<Code> all_codes(const Rules& rules);

}  // namespace abguess
