#include "search_memory.h"

#include <algorithm>
#include <vector>

namespace abguess {

std::optional<Known> SearchMemory::find(const SetKey& key) const {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return found->second.known;
}

void SearchMemory::remember(const SetKey& key, int size, const Known& known) {
  entries_[key] = Entry{known, size};
  if (limit_ != UNLIMITED && entries_.size() > limit_) drop_smallest();
}

void SearchMemory::absorb(const SearchMemory& other) {
  for (const auto& [key, theirs] : other.entries_) {
    const auto [mine, added] = entries_.try_emplace(key, theirs);
    if (added || mine->second.known.exact) continue;
    if (theirs.known.exact || theirs.known.value > mine->second.known.value) mine->second = theirs;
  }
  if (limit_ != UNLIMITED && entries_.size() > limit_) drop_smallest();
}

void SearchMemory::set_limit(std::size_t limit) {
  limit_ = limit;
  if (limit_ != UNLIMITED && entries_.size() > limit_) drop_smallest();
}

void SearchMemory::drop_smallest() {
  const std::size_t keep = limit_ / 2;
  if (keep == 0) {
    entries_.clear();
    return;
  }
  std::vector<int> sizes;
  sizes.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) sizes.push_back(entry.size);
  // The size at the cut: entries below it go, and of those at it only as
  // many as must.
  const std::size_t cut = sizes.size() - keep;
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(cut), sizes.end());
  const int cut_size = sizes[cut];
  std::size_t to_drop_at_cut = static_cast<std::size_t>(
      std::count(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(cut), cut_size));
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    const int size = entry->second.size;
    const bool drop = size < cut_size || (size == cut_size && to_drop_at_cut > 0);
    if (size == cut_size && drop) --to_drop_at_cut;
    entry = drop ? entries_.erase(entry) : std::next(entry);
  }
}

}  // namespace abguess
