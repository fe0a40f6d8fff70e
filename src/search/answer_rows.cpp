#include "search/answer_rows.h"

#include <algorithm>
#include <stdexcept>

namespace abguess {

namespace {

int own_rows(const SearchGame& game, std::size_t most_bytes) {
  if (AnswerTable::fits(game)) return 0;
  const auto n = static_cast<std::size_t>(game.size());
  return static_cast<int>(std::min(n, std::max<std::size_t>(AnswerRows::FEWEST_ROWS, most_bytes / n)));
}

}  // namespace

AnswerRows::AnswerRows(const SearchGame& game, std::size_t most_bytes)
    : game_(game),
      table_(AnswerTable::fits(game) ? AnswerTable::of(game) : nullptr),
      capacity_(own_rows(game, most_bytes)),
      slot_of_(table_ ? 0 : static_cast<std::size_t>(game.size()), -1),
      guess_of_(static_cast<std::size_t>(capacity_), -1),
      asked_again_(static_cast<std::size_t>(capacity_), 0),
      in_use_(static_cast<std::size_t>(capacity_), 0),
      blocks_(static_cast<std::size_t>((capacity_ + SLOTS_PER_BLOCK - 1) / SLOTS_PER_BLOCK)) {}

int AnswerRows::free_slot() {
  if (used_ < capacity_) return used_++;
  // The clock: a row asked for again since the hand last passed gets a
  // second chance; one held by the scan in progress is passed over.
  for (long long steps = 0; steps <= 3LL * capacity_; ++steps) {
    const auto slot = static_cast<std::size_t>(hand_);
    hand_ = hand_ + 1 == capacity_ ? 0 : hand_ + 1;
    if (in_use_[slot] == use_) continue;
    if (asked_again_[slot] != 0) {
      asked_again_[slot] = 0;
      continue;
    }
    slot_of_[static_cast<std::size_t>(guess_of_[slot])] = -1;
    return static_cast<int>(slot);
  }
  throw std::logic_error("every row of the answer cache is held at once");
}

const AnswerClass* AnswerRows::make_row(int g) {
  const int slot = free_slot();
  auto& block = blocks_[static_cast<std::size_t>(slot / SLOTS_PER_BLOCK)];
  // Left unset, since every row is written before it is read: a plain
  // new[], as not every standard library has make_unique_for_overwrite.
  if (!block) block.reset(new AnswerClass[static_cast<std::size_t>(SLOTS_PER_BLOCK) * static_cast<std::size_t>(game_.size())]);
  AnswerClass* row = row_at(slot);
  game_.fill_row(g, row);
  ++rows_made_;
  slot_of_[static_cast<std::size_t>(g)] = slot;
  guess_of_[static_cast<std::size_t>(slot)] = g;
  asked_again_[static_cast<std::size_t>(slot)] = 0;
  in_use_[static_cast<std::size_t>(slot)] = use_;
  return row;
}

}  // namespace abguess
