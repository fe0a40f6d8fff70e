/*
 * Converts codes and answers between their integer form and text. parse_code and code_text cover
 * the classic four digits; Notation handles any Rules with an alphabet of one character per
 * symbol, matched regardless of case. Notation::parse builds a code by multiplying by 10 and
 * adding each symbol's index, then leaves the rules to is_code.
 */
#include "core/notation.h"

#include <cctype>

namespace abguess {

namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

constexpr std::string_view DIGITS = "0123456789";

char folded(char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); }

}  // namespace

std::optional<Code> parse_code(std::string_view text) {
  if (text.size() != CODE_DIGITS) return std::nullopt;
  Code value = 0;
  unsigned digits_seen = 0;
  for (const char ch : text) {
    if (!is_digit(ch)) return std::nullopt;
    // One bit per digit records what has appeared; in "0113" the second 1 finds bit 1 already set
    // and the text is refused.
    const unsigned bit = 1u << (ch - '0');
    if ((digits_seen & bit) != 0) return std::nullopt;
    digits_seen |= bit;
    value = value * 10 + (ch - '0');
  }
  return value;
}

std::array<char, CODE_DIGITS + 1> code_text(Code c) {
  // Value-initialised, so the fifth char stays the terminating zero code_string relies on.
  std::array<char, CODE_DIGITS + 1> text{};
  for (int position = 0; position < CODE_DIGITS; ++position) {
    text[position] = static_cast<char>('0' + digit_at(c, position));
  }
  return text;
}

std::string code_string(Code code) { return code_text(code).data(); }

std::string counted(long long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string answer_text(Score answer) {
  // 12 gives "1A2B".
  return std::to_string(answer / 10) + "A" + std::to_string(answer % 10) + "B";
}

std::optional<Score> parse_answer_text(std::string_view text) {
  // Only upper-case A and B are accepted, with exactly one digit before each.
  if (text.size() != 4 || !is_digit(text[0]) || text[1] != 'A' || !is_digit(text[2]) || text[3] != 'B') {
    return std::nullopt;
  }
  // "1A2B" gives 12; an impossible score such as "9A9B" still parses, to 99.
  return 10 * (text[0] - '0') + (text[2] - '0');
}

Notation::Notation(Rules rules, std::string alphabet)
    : rules_(rules), alphabet_(alphabet.empty() ? std::string(DIGITS.substr(0, rules.symbols)) : std::move(alphabet)) {}

std::optional<Code> Notation::parse(std::string_view text) const {
  if (rules_.is_classic() && alphabet_ == DIGITS) return parse_code(text);
  if (text.size() != static_cast<std::size_t>(rules_.positions)) return std::nullopt;
  Code code = 0;
  for (const char ch : text) {
    std::size_t symbol = 0;
    while (symbol < alphabet_.size() && folded(alphabet_[symbol]) != folded(ch)) ++symbol;
    if (symbol == alphabet_.size()) return std::nullopt;
    code = code * 10 + static_cast<Code>(symbol);
  }
  if (!is_code(rules_, code)) return std::nullopt;
  return code;
}

std::string Notation::text(Code code) const {
  std::string text;
  for (int position = 0; position < rules_.positions; ++position) text += alphabet_[symbol_at(rules_, code, position)];
  return text;
}

std::string Notation::kind() const {
  if (rules_.is_classic() && alphabet_ == DIGITS) return "four different digits";
  if (rules_.positions == 1) return "1 symbol from " + alphabet_;
  return std::to_string(rules_.positions) + (rules_.repeats ? " symbols from " : " different symbols from ") + alphabet_;
}

std::string Notation::example() const {
  std::string text;
  // Cycles through the alphabet, so symbols repeat only when there are fewer than positions: 4
  // positions from "AB" give "ABAB".
  for (int position = 0; position < rules_.positions; ++position) text += alphabet_[position % rules_.symbols];
  return text;
}

bool alphabet_fits(const std::string& alphabet, int symbols) {
  // The length must equal the symbol count; then each character must be a letter or digit and
  // differ, ignoring case, from every earlier one.
  if (alphabet.size() != static_cast<std::size_t>(symbols)) return false;
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    if (std::isalnum(static_cast<unsigned char>(alphabet[i])) == 0) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (folded(alphabet[i]) == folded(alphabet[j])) return false;
    }
  }
  return true;
}

std::optional<std::string> alphabet_problem(const std::string& alphabet, int symbols) {
  if (alphabet_fits(alphabet, symbols)) return std::nullopt;
  return "--alphabet takes " + std::to_string(symbols) + " different letters or digits, one for each symbol, not '" +
         alphabet + "'";
}

}  // namespace abguess
