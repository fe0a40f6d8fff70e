#include "text/guess_reader.h"

#include <optional>

#include "core/notation.h"

namespace abguess {

namespace {

bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

GuessRead read_guess(std::string_view text, const Notation& notation) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  // A digit outside the alphabet ("0123" where the symbols are 123456)
  // still makes a mistyped code, not a mistyped command.
  const Notation single_symbols(Rules{1, notation.rules().symbols, false}, notation.alphabet());
  bool digits = !text.empty();
  for (const char ch : text) digits = digits && (is_digit(ch) || single_symbols.parse(std::string_view(&ch, 1)));
  if (!digits) return {GuessProblem::NotDigits, 0};
  const std::optional<Code> code = notation.parse(text);
  if (!code) return {GuessProblem::NotAGuess, 0};
  return {GuessProblem::None, *code};
}

}  // namespace abguess
