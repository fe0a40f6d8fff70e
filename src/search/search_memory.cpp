#include "search/search_memory.h"

#include <algorithm>
#include <vector>

namespace abguess {

namespace {

// Slots while the memory is empty, and the most of them in use: past three
// quarters a probe runs long.
constexpr std::size_t FIRST_SLOTS = 1024;
constexpr std::size_t FULL_NUMERATOR = 3;
constexpr std::size_t FULL_DENOMINATOR = 4;

}  // namespace

// The slot holding `key`, or the free slot where it would go.
std::size_t SearchMemory::slot_of(const SetKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(key.first) & mask;
  while (slots_[at].size != 0 && !(slots_[at].key == key)) at = (at + 1) & mask;
  return at;
}

std::optional<Known> SearchMemory::find(const SetKey& key) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[slot_of(key)];
  if (slot.size == 0) return std::nullopt;
  return slot.known;
}

void SearchMemory::place(const Slot& slot) {
  Slot& target = slots_[slot_of(slot.key)];
  if (target.size == 0) ++used_;
  target = slot;
}

void SearchMemory::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? FIRST_SLOTS : 2 * old.size(), Slot{});
  used_ = 0;
  for (const Slot& slot : old) {
    if (slot.size != 0) place(slot);
  }
}

void SearchMemory::remember(const SetKey& key, int size, const Known& known) {
  if ((used_ + 1) * FULL_DENOMINATOR > slots_.size() * FULL_NUMERATOR) grow();
  // A set of no codes is never searched; a size of at least one marks the
  // slot as taken.
  place(Slot{key, known, std::max(size, 1)});
  if (limit_ != UNLIMITED && used_ > limit_) drop_smallest();
}

void SearchMemory::absorb(const SearchMemory& other) {
  for (const Slot& theirs : other.slots_) {
    if (theirs.size == 0) continue;
    const std::optional<Known> mine = find(theirs.key);
    if (mine && (mine->exact || (!theirs.known.exact && theirs.known.value <= mine->value))) continue;
    remember(theirs.key, theirs.size, theirs.known);
  }
}

void SearchMemory::clear() {
  slots_.clear();
  used_ = 0;
}

void SearchMemory::set_limit(std::size_t limit) {
  limit_ = limit;
  if (limit_ != UNLIMITED && used_ > limit_) drop_smallest();
}

void SearchMemory::drop_smallest() {
  const std::size_t keep = limit_ / 2;
  // The largest sets stay; of those at the cut, the ones met first in the
  // table, as many as there is room for.
  int largest = 0;
  for (const Slot& slot : slots_) largest = std::max(largest, slot.size);
  std::vector<std::size_t> of_size(static_cast<std::size_t>(largest) + 1, 0);
  for (const Slot& slot : slots_) {
    if (slot.size != 0) ++of_size[static_cast<std::size_t>(slot.size)];
  }
  int cut = largest;
  std::size_t above_cut = 0;
  while (cut > 0 && above_cut + of_size[static_cast<std::size_t>(cut)] <= keep) above_cut += of_size[static_cast<std::size_t>(cut--)];
  std::size_t room_at_cut = keep - above_cut;
  std::vector<Slot> kept;
  kept.reserve(keep);
  for (const Slot& slot : slots_) {
    if (slot.size == 0) continue;
    if (slot.size > cut) {
      kept.push_back(slot);
    } else if (slot.size == cut && room_at_cut > 0) {
      kept.push_back(slot);
      --room_at_cut;
    }
  }
  // The table keeps its size: made again smaller, it would grow again
  // through every size on its way back to the limit, and each larger
  // table taken anew left the last one's memory to the process.
  std::fill(slots_.begin(), slots_.end(), Slot{});
  used_ = 0;
  for (const Slot& slot : kept) place(slot);
}

}  // namespace abguess
