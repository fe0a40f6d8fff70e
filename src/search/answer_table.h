// Every row of answers of a game whose whole table fits in a bound, shared
// by all the searches of that game on every thread.
//
// The whole-game search runs a search per thread and per first guess, and
// an analysis runs one per objective: each working out the same rows for
// itself would cost each of them the work of the whole table.  A row is
// worked out the first time any of them asks for it and kept until the
// last of them lets go of the table.  Rows are taken in blocks as they are
// first filled, so rows never asked for take no memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "search/search_game.h"

namespace abguess {

class AnswerTable {
 public:
  // The largest table shared: every game of at most 16384 codes (4 of 10
  // with repeats is 100 MB).  Larger games keep bounded rows per search.
  static constexpr std::size_t MOST_BYTES = std::size_t{256} << 20;

  static bool fits(const SearchGame& game, std::size_t most_bytes = MOST_BYTES) {
    const auto n = static_cast<std::size_t>(game.size());
    return n * n <= most_bytes;
  }
  // The game's table, made when no search holds it; the game must fit.
  static std::shared_ptr<AnswerTable> of(const SearchGame& game);

  explicit AnswerTable(const SearchGame& game);
  AnswerTable(const AnswerTable&) = delete;
  AnswerTable& operator=(const AnswerTable&) = delete;

  // Guess g's answer to every code.  Safe from any thread.
  const AnswerClass* row(int g) {
    if (!ready_[static_cast<std::size_t>(g)].load(std::memory_order_acquire)) fill(g);
    return row_at(g);
  }
  std::uint64_t rows_made() const { return rows_made_.load(std::memory_order_relaxed); }

 private:
  static constexpr int ROWS_PER_BLOCK = 64;

  void fill(int g);
  AnswerClass* row_at(int g) const {
    return blocks_[static_cast<std::size_t>(g / ROWS_PER_BLOCK)].get() +
           static_cast<std::size_t>(g % ROWS_PER_BLOCK) * static_cast<std::size_t>(game_.size());
  }

  const SearchGame& game_;
  std::vector<std::unique_ptr<AnswerClass[]>> blocks_;
  std::unique_ptr<std::atomic<bool>[]> ready_;
  std::mutex fill_guard_;
  std::atomic<std::uint64_t> rows_made_{0};
};

}  // namespace abguess
