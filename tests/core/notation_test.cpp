/*
 * Checks that codes and answers convert to text and back, and that malformed text gives nullopt
 * instead of a value.
 */
#include "core/notation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace abguess {
namespace {

TEST(Notation, CodesReadAndWrittenWithLeadingZeros) {
  EXPECT_EQ(parse_code("0123"), std::optional<Code>(123));
  EXPECT_EQ(parse_code("9876"), std::optional<Code>(9876));
  EXPECT_EQ(code_string(123), "0123");
  EXPECT_EQ(std::string(code_text(4567).data()), "4567");
}

TEST(Notation, RefusesWhatIsNotACode) {
  // A code must be exactly four digit characters with no spaces, sign or newline, and "0023" is
  // refused for repeating 0.
  for (const char* text : {"", "123", "01234", "0023", "01a3", " 0123", "-123", "0123\n"}) {
    EXPECT_EQ(parse_code(text), std::nullopt) << "'" << text << "'";
  }
}

TEST(Notation, AnswersRoundTrip) {
  // Answer text is the count in place followed by A, then the count elsewhere followed by B, as in
  // 1A2B for 12.
  for (const Score score : POSSIBLE_SCORES) {
    const std::string text = answer_text(score);
    EXPECT_EQ(parse_answer_text(text), std::optional<Score>(score)) << text;
  }
  EXPECT_EQ(answer_text(12), "1A2B");
  EXPECT_EQ(answer_text(40), "4A0B");
}

TEST(Notation, RefusesWhatIsNotAnAnswerText) {
  // Lower case, a missing or trailing part, swapped letters and "10A0B" are all refused.
  for (const char* text : {"", "1A2", "1a2b", "1A2B ", "A1B2", "12AB", "1B2A", "x", "10A0B"}) {
    EXPECT_EQ(parse_answer_text(text), std::nullopt) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace abguess
