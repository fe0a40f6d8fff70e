// The game as the exact search sees it: the codes of some rules, numbered
// as every other part of the program numbers them (code_set.h: ascending,
// 0 .. size() - 1), and each code's answer to each other as a small class
// number.  With repeats, B counts what the board game calls white pegs:
// for each symbol the smaller of its counts in the two codes, summed, less
// A.  Answers are worked out when asked for, by the one fast path of
// scoring (core/pair_score.h); the searches keep the rows they use in a
// bounded cache of their own (answer_rows.h).  Nothing here grows with the
// square of the codes.
//
// The search is written for any such game so that it can be checked against
// a plain exhaustive search on small ones (three of six, two of ten) before
// it is trusted on the real four of ten.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/code.h"
#include "core/code_set.h"
#include "core/pair_score.h"
#include "core/relabelling.h"
#include "core/rules.h"

namespace abguess {

// A code's number, as the search keeps sets of them: 16 bits, room for
// every code of the largest game it takes.
using CodeIndex = std::uint16_t;
// An answer A, B as one small number: the possible answers numbered in the
// order of 10 * A + B, so that the exact answer comes last.
using AnswerClass = std::uint8_t;

inline constexpr int MAX_POSITIONS = 5;
inline constexpr int MAX_SYMBOLS = 10;
// A + B <= positions, less the answer positions - 1, 1 that cannot happen:
// 20 with five positions.
inline constexpr int MAX_ANSWER_CLASSES = (MAX_POSITIONS + 1) * (MAX_POSITIONS + 2) / 2 - 1;
// The most codes a searched game may have: 5 positions of 8 symbols with
// repeats, or 5 different of 10.
inline constexpr int MOST_SEARCHED_CODES = 32768;
static_assert(MOST_SEARCHED_CODES <= 65536, "a code's number fits its 16 bits");

// The symbols of a code, position by position.
using PositionSymbols = std::array<std::uint8_t, MAX_POSITIONS>;

class SearchGame {
 public:
  // The rules must pass search_limit_problem().
  explicit SearchGame(const Rules& rules);
  SearchGame(int positions, int symbols, bool repeats = false) : SearchGame(Rules{positions, symbols, repeats}) {}

  const Rules& rules() const { return space_.rules(); }
  int positions() const { return rules().positions; }
  int symbols() const { return rules().symbols; }
  bool repeats() const { return rules().repeats; }
  int size() const { return space_.size(); }
  // The numbering, shared with the rest of the program.
  const CodeSpace& space() const { return space_; }
  const PositionSymbols& symbols_of(int code) const { return symbols_[static_cast<std::size_t>(code)]; }

  // How many different answers a guess can get: A + B <= positions, and
  // positions - 1 symbols in place leave the last nowhere else to go (with
  // repeats too: its symbol is counted in place or not at all).
  int answer_classes() const { return static_cast<int>(answers_.size()); }
  int possible_answers() const { return answer_classes(); }
  AnswerClass answer_class(int a, int b) const;
  AnswerClass exact_class() const { return static_cast<AnswerClass>(answer_classes() - 1); }
  int answer_a(AnswerClass c) const { return answers_[c].first; }
  int answer_b(AnswerClass c) const { return answers_[c].second; }
  // The class as the rest of the program writes an answer, 10 * A + B.
  Score score(AnswerClass c) const { return 10 * answer_a(c) + answer_b(c); }
  // The class of a score; the score must be one that a guess can get.
  AnswerClass class_of(Score score) const { return answer_class(score / 10, score % 10); }

  // The answer to guess g when the secret is s (symmetric in g and s).
  AnswerClass answer(int g, int s) const {
    return class_of_pair_[static_cast<std::size_t>(pairs_.pair_class(prepared_[static_cast<std::size_t>(g)],
                                                                      prepared_[static_cast<std::size_t>(s)]))];
  }
  // Guess g's answer to every code, into `row`: the work of a row, in a
  // loop that vectorises.
  void fill_row(int g, AnswerClass* row) const;

  // A code's symbols as text, such as "0123".
  std::string text(int code) const;

  // A code as the rest of the program holds it (0123 is 123), and back: -1
  // when it is not a code of the game.
  Code code(int index) const { return space_.code_at(index); }
  int index_of_code(Code code) const { return space_.index_of(code); }
  // The code a relabelling makes of a code.
  int relabelled(int code, const Relabelling& relabelling) const {
    return space_.index_of(relabelling.apply(rules(), space_.code_at(code)));
  }

 private:
  template <bool REPEATS>
  void fill_row_as(int g, AnswerClass* row) const;

  const CodeSpace& space_;
  PairScore pairs_;
  std::vector<std::pair<int, int>> answers_;  // A and B of each class
  std::array<AnswerClass, PairScore::PAIR_CLASSES> class_of_pair_{};
  std::vector<PreparedCode> prepared_;
  std::vector<PositionSymbols> symbols_;
  // The prepared codes' fields, an array each, for fill_row's loop.
  std::vector<std::uint64_t> prepared_symbols_;
  std::vector<std::uint32_t> prepared_sets_;
  std::vector<std::uint64_t> prepared_counts_;
};

// The real game, four of ten digits, built once: what every analysis of a
// position of the classic game reads.
const SearchGame& four_of_ten();

// Why the exact search cannot take a game of these rules (too many
// positions or codes), or nothing when it can.
std::optional<std::string> search_limit_problem(const Rules& rules);
// The game of these rules, built once and shared; the rules must pass
// search_limit_problem().
const SearchGame& search_game_for(const Rules& rules);

// The relabellings of symbols and positions that leave every guess of a
// history unchanged.  Each maps the candidates left by that history onto
// themselves and keeps every answer, so of guesses that one maps to another
// only one need be tried.
class HistorySymmetry {
 public:
  // Relabellings that keep each guess of the history.
  HistorySymmetry(const SearchGame& game, const std::vector<int>& history);
  // Relabellings that map the guesses of the history onto each other, each
  // onto one with the same answer (`answers[i]` is the answer the codes left
  // give history[i]): they too map the codes left onto themselves.  After
  // 0123 and 1032 answered alike, the relabelling that swaps them counts.
  HistorySymmetry(const SearchGame& game, const std::vector<int>& history, const std::vector<int>& answers);

  // True when no relabelling but the identity fixes the history.
  bool trivial() const { return trivial_; }
  // The smallest code that some relabelling maps `code` to.
  int canonical(int code) const;
  // True when `code` is that smallest code: no relabelling maps it lower.
  bool is_canonical(int code) const;

 private:
  // A relabelling as the history fixes it: the symbols no guess used are
  // left free (-1), to be named as a code needs.
  struct PositionMap {
    std::array<std::uint8_t, MAX_POSITIONS> to;           // position p goes to to[p]
    std::array<std::int8_t, MAX_SYMBOLS> symbol_to;       // -1: a free symbol
  };
  // The image of a code with symbols d under a map, four bits a symbol, the
  // first highest: images compare as these numbers do.
  std::uint32_t image_key(const PositionMap& map, const PositionSymbols& d) const;
  // is_canonical() when the identity is the only map.
  bool free_symbols_in_order(const PositionSymbols& d) const;
  // Adds every map with position permutation `map.to` that sends history
  // guesses from `row` on onto unused guesses with the same answer.
  void add_maps_from(std::size_t row, PositionMap& map, std::array<std::int8_t, MAX_SYMBOLS>& symbol_from,
                     std::vector<bool>& target_used, const std::vector<int>& history, const std::vector<int>& answers);

  const SearchGame& game_;
  std::vector<PositionMap> maps_;
  std::uint32_t used_symbols_ = 0;
  bool trivial_ = true;
};

}  // namespace abguess
