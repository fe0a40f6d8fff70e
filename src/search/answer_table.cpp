#include "search/answer_table.h"

#include <map>

namespace abguess {

std::shared_ptr<AnswerTable> AnswerTable::of(const SearchGame& game) {
  // Keyed by the game object: games live as long as their searches, and a
  // table lives only while some search of its game holds it.
  static std::mutex guard;
  static std::map<const SearchGame*, std::weak_ptr<AnswerTable>> tables;
  const std::lock_guard lock(guard);
  std::weak_ptr<AnswerTable>& kept = tables[&game];
  std::shared_ptr<AnswerTable> table = kept.lock();
  if (!table) {
    table = std::make_shared<AnswerTable>(game);
    kept = table;
  }
  std::erase_if(tables, [](const auto& entry) { return entry.second.expired(); });
  return table;
}

AnswerTable::AnswerTable(const SearchGame& game)
    : game_(game),
      blocks_(static_cast<std::size_t>((game.size() + ROWS_PER_BLOCK - 1) / ROWS_PER_BLOCK)),
      ready_(new std::atomic<bool>[static_cast<std::size_t>(game.size())]) {
  for (int g = 0; g < game.size(); ++g) ready_[static_cast<std::size_t>(g)].store(false, std::memory_order_relaxed);
}

void AnswerTable::fill(int g) {
  const std::lock_guard lock(fill_guard_);
  if (ready_[static_cast<std::size_t>(g)].load(std::memory_order_relaxed)) return;
  auto& block = blocks_[static_cast<std::size_t>(g / ROWS_PER_BLOCK)];
  // Left unset, as every row is written before it is read.
  if (!block) block.reset(new AnswerClass[static_cast<std::size_t>(ROWS_PER_BLOCK) * static_cast<std::size_t>(game_.size())]);
  game_.fill_row(g, row_at(g));
  rows_made_.fetch_add(1, std::memory_order_relaxed);
  ready_[static_cast<std::size_t>(g)].store(true, std::memory_order_release);
}

}  // namespace abguess
