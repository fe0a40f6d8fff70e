#include "notation.h"

namespace abguess {

namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

std::optional<Code> parse_code(std::string_view text) {
  if (text.size() != CODE_DIGITS) return std::nullopt;
  Code value = 0;
  unsigned digits_seen = 0;
  for (const char ch : text) {
    if (!is_digit(ch)) return std::nullopt;
    const unsigned bit = 1u << (ch - '0');
    if ((digits_seen & bit) != 0) return std::nullopt;
    digits_seen |= bit;
    value = value * 10 + (ch - '0');
  }
  return value;
}

std::array<char, CODE_DIGITS + 1> code_text(Code c) {
  std::array<char, CODE_DIGITS + 1> text{};
  for (int position = 0; position < CODE_DIGITS; ++position) {
    text[position] = static_cast<char>('0' + digit_at(c, position));
  }
  return text;
}

std::string code_string(Code code) { return code_text(code).data(); }

std::string answer_text(Score answer) {
  return std::to_string(answer / 10) + "A" + std::to_string(answer % 10) + "B";
}

std::optional<Score> parse_answer_text(std::string_view text) {
  if (text.size() != 4 || !is_digit(text[0]) || text[1] != 'A' || !is_digit(text[2]) || text[3] != 'B') {
    return std::nullopt;
  }
  return 10 * (text[0] - '0') + (text[2] - '0');
}

}  // namespace abguess
