// The game as the exact search sees it: codes of `positions` symbols out of
// `symbols`, all different or, with repeats, any (as in the peg board game,
// Mastermind), numbered 0 .. size() - 1 in ascending order, and a table of
// every code's answer to every other as a small class number.  With
// repeats, B counts what the board game calls white pegs: for each symbol
// the smaller of its counts in the two codes, summed, less A.
//
// The search is written for any such game so that it can be checked against
// a plain exhaustive search on small ones (three of six, two of ten) before
// it is trusted on the real four of ten.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/code.h"
#include "core/rules.h"

namespace abguess {

using CodeIndex = std::uint16_t;
// An answer A, B as one small number: the possible answers numbered in the
// order of 10 * A + B, so that the exact answer comes last.
using AnswerClass = std::uint8_t;

inline constexpr int MAX_POSITIONS = 4;
inline constexpr int MAX_SYMBOLS = 10;
// A + B <= positions, less the answer positions - 1, 1 that cannot happen:
// 14 with four positions.
inline constexpr int MAX_ANSWER_CLASSES = (MAX_POSITIONS + 1) * (MAX_POSITIONS + 2) / 2 - 1;

using Digits = std::array<std::uint8_t, MAX_POSITIONS>;

class SearchGame {
 public:
  SearchGame(int positions, int symbols, bool repeats = false);

  int positions() const { return positions_; }
  int symbols() const { return symbols_; }
  bool repeats() const { return repeats_; }
  int size() const { return static_cast<int>(codes_.size()); }
  const Digits& digits(int code) const { return codes_[code]; }

  // How many different answers a guess can get: A + B <= positions, and
  // positions - 1 digits in place leave the last nowhere else to go (with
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
  AnswerClass answer(int g, int s) const { return answers_to(g)[s]; }
  // Guess g's answers to every code.  A row is worked out the first time it
  // is asked for: an analysis of one position needs a few rows, not the
  // whole table of every pair (25 million in the real game).  Safe to ask
  // from several threads at once.
  const AnswerClass* answers_to(int g) const {
    if (!row_ready_[static_cast<std::size_t>(g)].load(std::memory_order_acquire)) fill_row(g);
    return blocks_[static_cast<std::size_t>(g / ROWS_PER_BLOCK)].get() +
           static_cast<std::size_t>(g % ROWS_PER_BLOCK) * static_cast<std::size_t>(size());
  }
  // Lets go of every row filled, to be worked out again when asked for:
  // for a long session that moves to other rules.  No row asked for before
  // may be in use.
  void release_rows() const;
  // The same answer worked out from the two codes, with no row filled: for
  // work that touches a few codes of many guesses.
  AnswerClass computed_answer(int g, int s) const;
  // How many rows have been filled so far: what the table has cost.
  int rows_filled() const { return rows_filled_.load(std::memory_order_relaxed); }

  // A code's digits as text, such as "0123".
  std::string text(int code) const;

  // Index of a code given by its digits; -1 when it is not a code.
  int index_of(const Digits& d) const;

  // A code as the rest of the program holds it: its digits read as a
  // decimal number (0123 is 123); and back, -1 when it is not a code.
  Code code(int index) const;
  int index_of_code(Code code) const;

 private:
  int positions_;
  int symbols_;
  bool repeats_;
  std::vector<std::pair<int, int>> answers_;  // A and B of each class
  std::vector<Digits> codes_;
  void fill_row(int g) const;
  AnswerClass answer_between(const Digits& guess, std::uint32_t guess_symbols, const Digits& secret,
                             std::uint32_t secret_symbols) const;

  // Rows are filled on demand, in blocks taken when their first row is:
  // rows never asked for take no memory, where memory is not left unset
  // until touched (in WebAssembly, all of it is counted once taken).
  static constexpr int ROWS_PER_BLOCK = 64;
  mutable std::vector<std::unique_ptr<AnswerClass[]>> blocks_;
  std::unique_ptr<std::atomic<bool>[]> row_ready_;
  std::array<std::array<AnswerClass, MAX_POSITIONS + 1>, MAX_POSITIONS + 1> class_by_a_b_{};
  std::vector<std::uint32_t> symbol_sets_;  // bit s set for each symbol s of a code
  mutable std::mutex row_guard_;
  mutable std::atomic<int> rows_filled_{0};
  // Index of a code by its digits read as a number in base `symbols`; -1
  // where the digits repeat.
  std::vector<int> index_by_value_;
};

// The real game, four of ten digits, built once: its table of answers is
// what every analysis of a position reads.
const SearchGame& four_of_ten();

// The most codes a searched game may have: its table holds an answer for
// every pair of codes, 43 MB at 6561 codes (4 positions of 9 with repeats).
inline constexpr int MOST_SEARCHED_CODES = 6561;
// Why the exact search cannot take a game of these rules (too many
// positions or codes), or nothing when it can.
std::optional<std::string> search_limit_problem(const Rules& rules);
// The game of these rules, built once and shared; the rules must pass
// search_limit_problem().
const SearchGame& search_game_for(const Rules& rules);
// Lets go of the games of all other rules (but the classic game's), their
// tables of answers with them: for a long session that moves from rules to
// rules, such as the page's.  Nothing built on one of them may be in use.
void forget_search_games_except(const Rules& rules);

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
  struct PositionMap {
    std::array<std::uint8_t, MAX_POSITIONS> to;           // position p goes to to[p]
    std::array<std::int8_t, MAX_SYMBOLS> symbol_to;       // -1: a free symbol
  };
  // The image of a code with digits d under a map, four bits a digit, the
  // first highest: images compare as these numbers do.
  std::uint32_t image_key(const PositionMap& map, const Digits& d) const;
  // is_canonical() when the identity is the only map.
  bool free_symbols_in_order(const Digits& d) const;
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
