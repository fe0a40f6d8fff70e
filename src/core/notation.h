// Codes and answers as people write them: "0123", "1A2B".  The one place
// that turns them into values and back, for the dialogues, the strategy
// files and the search's tables alike.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "code.h"

namespace abguess {

// The code that `text` spells: four different digits such as 0123, nothing
// else (no sign, no blanks).
std::optional<Code> parse_code(std::string_view text);

// Four-digit text of a code, leading zero included ("0123").
std::array<char, CODE_DIGITS + 1> code_text(Code c);
// The same as a string.
std::string code_string(Code code);

// "1A2B" for the score 12.
std::string answer_text(Score answer);

// The score an answer written as "1A2B" stands for: a digit, A, a digit, B,
// nothing else.  Nothing when the text is not of that form; whether the
// answer can happen is for the caller to say.
std::optional<Score> parse_answer_text(std::string_view text);

}  // namespace abguess
