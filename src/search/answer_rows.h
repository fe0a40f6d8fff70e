// The rows of answers a search reads, a guess's answers to every code: the
// search reads the rows of the codes in hand again and again, and a row
// costs as many answers to work out as there are codes.
//
// A game whose whole table fits in AnswerTable's bound reads the table that
// all its searches share.  A larger game's search keeps its own rows within
// a bound: a row is worked out the first time it is asked for and kept
// while there is room; past the bound the row least recently asked for
// again makes way (the clock's second chance).  A row stays where it is
// until the cache is next full, and rows asked for since the last
// hold_from_here() are never the ones to go: a scan holds the rows of a
// whole set at once.
//
// One AnswerRows belongs to one search, on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/answer_table.h"
#include "search/search_game.h"

namespace abguess {

class AnswerRows {
 public:
  // Rows a search of a game too large for a shared table keeps by
  // default, in bytes: a quarter of the rows of the largest game.
  static constexpr std::size_t DEFAULT_BYTES = std::size_t{256} << 20;
  // At least this many rows are kept, whatever the bound: twice the most
  // a scan holds at once.
  static constexpr int FEWEST_ROWS = 512;

  AnswerRows(const SearchGame& game, std::size_t most_bytes = DEFAULT_BYTES);
  AnswerRows(const AnswerRows&) = delete;
  AnswerRows& operator=(const AnswerRows&) = delete;

  const SearchGame& game() const { return game_; }

  // Guess g's answer to every code.
  const AnswerClass* row(int g) {
    if (table_) return table_->row(g);
    const std::int32_t slot = slot_of_[static_cast<std::size_t>(g)];
    if (slot < 0) return make_row(g);
    in_use_[static_cast<std::size_t>(slot)] = use_;
    asked_again_[static_cast<std::size_t>(slot)] = 1;
    return row_at(slot);
  }
  // Rows asked for from here on stay until the next call.
  void hold_from_here() { ++use_; }

  // Guess g's answers to the codes of `set`, into `out`.  When every row
  // fits, from g's row, made if need be, as from a table; else from its
  // row when it is kept, or worked out one by one, which for a set smaller
  // than the game costs less than a whole row that would push out another.
  void answers_to(int g, const CodeIndex* set, int n, AnswerClass* out) {
    if (table_) {
      copy_answers(table_->row(g), set, n, out);
      return;
    }
    const std::int32_t slot = slot_of_[static_cast<std::size_t>(g)];
    if (slot >= 0) {
      asked_again_[static_cast<std::size_t>(slot)] = 1;
      copy_answers(row_at(slot), set, n, out);
      return;
    }
    for (int k = 0; k < n; ++k) out[k] = game_.answer(g, set[k]);
  }

  // How many rows this search worked out (with a shared table: all its
  // searches), and how many are kept at most.
  std::uint64_t rows_made() const { return table_ ? table_->rows_made() : rows_made_; }
  int capacity() const { return table_ ? game_.size() : capacity_; }
  bool shares_a_table() const { return table_ != nullptr; }

 private:
  // Rows are taken in blocks as slots are first used: rows never needed
  // take no memory (in WebAssembly every byte taken counts).
  static constexpr int SLOTS_PER_BLOCK = 64;

  static void copy_answers(const AnswerClass* row, const CodeIndex* set, int n, AnswerClass* out) {
    for (int k = 0; k < n; ++k) out[k] = row[set[k]];
  }
  const AnswerClass* make_row(int g);
  int free_slot();
  AnswerClass* row_at(std::int32_t slot) const {
    return blocks_[static_cast<std::size_t>(slot / SLOTS_PER_BLOCK)].get() +
           static_cast<std::size_t>(slot % SLOTS_PER_BLOCK) * static_cast<std::size_t>(game_.size());
  }

  const SearchGame& game_;
  std::shared_ptr<AnswerTable> table_;  // or else the search's own rows:
  int capacity_;
  std::vector<std::int32_t> slot_of_;      // by guess; -1 when not kept
  std::vector<std::int32_t> guess_of_;     // by slot
  std::vector<std::uint8_t> asked_again_;  // by slot: the clock's second chance
  std::vector<std::uint32_t> in_use_;      // by slot: the hold it was last asked in
  std::vector<std::unique_ptr<AnswerClass[]>> blocks_;
  int used_ = 0;
  int hand_ = 0;
  std::uint32_t use_ = 1;
  std::uint64_t rows_made_ = 0;
};

}  // namespace abguess
