// Exact values of every position after one or two rows of the real game,
// worked out once by the exact search and compiled in.
//
// Sets after one or two rows are the largest a player meets, and the
// slowest to search (the 1440 codes left by 0A1B take most of a minute),
// yet there are few of them up to relabelling: any first guess is 0123
// with its digits renamed, and under the relabellings that keep 0123 every
// second guess is one of 20.  So the table holds, for each first answer,
// the set it leaves, and for each of the 20 second guesses and each answer
// to it, the set those leave: its total, a guess reaching it and the worst
// case of the strategy found.  Sets of one or two codes are left out: they
// cost what their size says.
//
// The text form, one line per set:
//     0A1B: 6495 0245 6                 first answer: total, best guess, worst
//     0A1B 0145 1A0B: 870 1267 5        then the second guess and its answer
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "search/search_game.h"
#include "search/split_scan.h"

namespace abguess {

// The relabelling that takes `first` to 0123 (the other symbols kept in order).
Relabelling to_first_guess(const SearchGame& game, int first);
// A relabelling keeping 0123 that takes `second` to the least code it can:
// the second guess as the table lists it.
Relabelling to_canonical_second(const SearchGame& game, int second);

struct EarlyValue {
  int total = 0;
  int best_guess = 0;  // index in the game, as the table's labels have it
  int worst = 0;
  bool operator==(const EarlyValue&) const = default;
};

class EarlyPositions {
 public:
  // After the first guess 0123 and its answer.
  std::optional<EarlyValue> after_one(AnswerClass first_answer) const;
  // After 0123, its answer, a canonical second guess and its answer.
  std::optional<EarlyValue> after_two(AnswerClass first_answer, int second_guess, AnswerClass second_answer) const;

  void set_after_one(AnswerClass first_answer, const EarlyValue& value) { one_[first_answer] = value; }
  void set_after_two(AnswerClass first_answer, int second_guess, AnswerClass second_answer, const EarlyValue& value) {
    two_[{first_answer, second_guess, second_answer}] = value;
  }

  std::string text(const SearchGame& game, Objective objective) const;
  // Throws std::invalid_argument on a malformed line.
  static EarlyPositions parse(const SearchGame& game, std::string_view text);

  bool operator==(const EarlyPositions&) const = default;

 private:
  std::map<AnswerClass, EarlyValue> one_;
  std::map<std::tuple<AnswerClass, int, AnswerClass>, EarlyValue> two_;
};

// Works the table out by exact search, one first answer at a time on each of
// `threads` threads; `progress` hears the share done, 0 to 1.  Each first
// answer is searched afresh, so the table does not depend on the threads.
// `first_answers` limits it to those (a sample to check); empty: all.
EarlyPositions compute_early_positions(const SearchGame& game, Objective objective, int threads,
                                       const std::vector<AnswerClass>& first_answers = {},
                                       const std::function<void(double)>& progress = {});

// The table compiled into the programs, for each objective.
const EarlyPositions& compiled_early_positions(Objective objective);

}  // namespace abguess
