#include "guess_reader.h"

#include <optional>

#include "notation.h"

namespace abguess {

namespace {

bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

GuessRead read_guess(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  bool digits = !text.empty();
  for (const char ch : text) digits = digits && is_digit(ch);
  if (!digits) return {GuessProblem::NotDigits, 0};
  const std::optional<Code> code = parse_code(text);
  if (!code) return {GuessProblem::NotAGuess, 0};
  return {GuessProblem::None, *code};
}

}  // namespace abguess
