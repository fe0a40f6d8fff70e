/*
 * Implements the bit set of code numbers and the ascending numbering of codes per rules;
 * numberings are built once per distinct rules under a lock, and the classic one is also reached
 * through free functions. The classic value-to-number lookup is a table of 10000 entries filled
 * from the classic CodeSpace.
 */
#include "core/code_set.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace abguess {

namespace {

constexpr int DECIMAL_CODES = 10000;

const std::array<std::int16_t, DECIMAL_CODES>& classic_index_by_value() {
  // Built on first call; values that are not classic codes stay -1, so index_of_code returns the
  // entry directly.
  static const std::array<std::int16_t, DECIMAL_CODES> table = [] {
    std::array<std::int16_t, DECIMAL_CODES> t{};
    t.fill(-1);
    const CodeSpace& classic = code_space(Rules{});
    for (int i = 0; i < classic.size(); ++i) t[classic.code_at(i)] = static_cast<std::int16_t>(i);
    return t;
  }();
  return table;
}

}  // namespace

// Words are rounded up: 5040 numbers need 79 words, the last holding 48 bits.
CodeSet::CodeSet(int size) : size_(size), words_((static_cast<std::size_t>(size) + 63) / 64, 0) {}

CodeSet& CodeSet::set() {
  std::fill(words_.begin(), words_.end(), ~std::uint64_t{0});
  // Bits past the size stay clear, so that counts and comparisons need no mask.
  if (size_ % 64 != 0) words_.back() = (std::uint64_t{1} << (size_ % 64)) - 1;
  return *this;
}

std::size_t CodeSet::count() const {
  std::size_t total = 0;
  for (const std::uint64_t word : words_) total += static_cast<std::size_t>(std::popcount(word));
  return total;
}

bool CodeSet::none() const {
  return std::all_of(words_.begin(), words_.end(), [](std::uint64_t word) { return word == 0; });
}

CodeSet& CodeSet::operator&=(const CodeSet& other) {
  for (std::size_t i = 0; i < words_.size(); ++i) words_[i] &= other.words_[i];
  return *this;
}

std::size_t CodeSet::hash() const {
  // FNV-1a over the words: sets that differ anywhere hash apart.
  std::uint64_t h = 1469598103934665603ull;
  for (const std::uint64_t word : words_) {
    h ^= word;
    h *= 1099511628211ull;
  }
  // The high half is folded into the low so a 32-bit size_t still depends on all 64 bits.
  return static_cast<std::size_t>(h ^ (h >> 32));
}

CodeSpace::CodeSpace(const Rules& rules) : rules_(rules), codes_(all_codes(rules)) {}

int CodeSpace::index_of(Code code) const {
  // lower_bound relies on codes_ being ascending.
  const auto found = std::lower_bound(codes_.begin(), codes_.end(), code);
  return found != codes_.end() && *found == code ? static_cast<int>(found - codes_.begin()) : -1;
}

std::vector<Code> CodeSpace::codes_in(const CodeSet& set) const {
  std::vector<Code> codes;
  for (int i = 0; i < set.size(); ++i) {
    if (set.test(i)) codes.push_back(code_at(i));
  }
  return codes;
}

const CodeSpace& code_space(const Rules& rules) {
  static std::mutex guard;
  // Keyed by the three fields of Rules; entries are never removed and each CodeSpace sits behind a
  // unique_ptr, so returned references stay valid as the map grows.
  static std::map<std::tuple<int, int, bool>, std::unique_ptr<CodeSpace>> spaces;
  const std::lock_guard lock(guard);
  auto& space = spaces[{rules.positions, rules.symbols, rules.repeats}];
  if (!space) space = std::make_unique<CodeSpace>(rules);
  return *space;
}

namespace {

const CodeSpace& classic_space() {
  // The reference is fetched once, so later calls skip the lock in code_space.
  static const CodeSpace& space = code_space(Rules{});
  return space;
}

}  // namespace

Code code_at(int index) { return classic_space().code_at(index); }

int index_of_code(Code code) {
  // Values outside 0 to 9999 are refused before indexing the table.
  if (code < 0 || code >= DECIMAL_CODES) return -1;
  return classic_index_by_value()[code];
}

std::vector<Code> codes_in(const CodeSet& set) { return classic_space().codes_in(set); }

}  // namespace abguess
