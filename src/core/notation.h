// Codes and answers as people write them: "0123", "1A2B".  The one place
// that turns them into values and back, for the dialogues, the strategy
// files and the search's tables alike.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/code.h"
#include "core/rules.h"

namespace abguess {

// The code that `text` spells: four different digits such as 0123, nothing
// else (no sign, no blanks).
std::optional<Code> parse_code(std::string_view text);

// Four-digit text of a code, leading zero included ("0123").
std::array<char, CODE_DIGITS + 1> code_text(Code c);
// The same as a string.
std::string code_string(Code code);

// "1 guess", "3 guesses": a count with its noun.
std::string counted(long long count, std::string_view one, std::string_view many);

// "1A2B" for the score 12.
std::string answer_text(Score answer);

// The score an answer written as "1A2B" stands for: a digit, A, a digit, B,
// nothing else.  Nothing when the text is not of that form; whether the
// answer can happen is for the caller to say.
std::optional<Score> parse_answer_text(std::string_view text);

// How codes are written under some rules: one character per symbol, the
// digits 0 to symbols - 1 unless an alphabet is given ("123456", "RGBYOW").
// Letters are read in either case and written as the alphabet has them.
class Notation {
 public:
  // The classic game in digits.
  Notation() = default;
  // `alphabet` empty, or as alphabet_problem() accepts it.
  explicit Notation(Rules rules, std::string alphabet = {});

  const Rules& rules() const { return rules_; }
  const std::string& alphabet() const { return alphabet_; }

  // The code `text` spells under the rules; nothing for anything else.
  std::optional<Code> parse(std::string_view text) const;
  std::string text(Code code) const;

  // What a code is, for help and refusals: "four different digits" in the
  // classic game, else such as "4 symbols from 123456".
  std::string kind() const;
  // A code to show as an example: the first symbols, all different when
  // the rules have enough of them ("0123", "1234").
  std::string example() const;

 private:
  Rules rules_;
  std::string alphabet_ = "0123456789";
};

// True when `alphabet` can name `symbols` symbols: one letter or digit per
// symbol, no two alike in either case.
bool alphabet_fits(const std::string& alphabet, int symbols);
// Why it cannot, in the words of the command line, or nothing when it can.
std::optional<std::string> alphabet_problem(const std::string& alphabet, int symbols);

}  // namespace abguess
