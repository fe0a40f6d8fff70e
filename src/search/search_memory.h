// What the search remembers of the sets it has searched: a table from a
// set's key to its exact cost or a lower bound.
//
// A set's cost does not depend on how it was reached, so what one question
// found serves every later one.  A long session asks about many positions,
// so the table can be given a limit: once past it, the entries of the
// smallest sets, the cheapest to search again, are dropped first, so that
// the work of the large ones is kept.  Dropping an entry never makes an
// answer wrong; it only means the set may be searched again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace abguess {

// A set of codes as the sum of its codes' random 128-bit keys: the same set
// gives the same key whatever the order of its codes.
struct SetKey {
  std::uint64_t first;
  std::uint64_t second;
  bool operator==(const SetKey&) const = default;
};

// What is known of a set: its cost exactly (with a guess that reaches it),
// or a lower bound.
struct Known {
  int value = 0;
  bool exact = false;
  int best_guess = -1;
};

class SearchMemory {
 public:
  // No limit: the whole-game search keeps everything it finds.
  static constexpr std::size_t UNLIMITED = 0;

  explicit SearchMemory(std::size_t limit = UNLIMITED) : limit_(limit) {}

  std::optional<Known> find(const SetKey& key) const;
  // Keeps what is known of a set of `size` codes, replacing what was.
  void remember(const SetKey& key, int size, const Known& known);

  // Takes in what `other` knows: of two answers for one set, an exact one
  // over a bound, and of two bounds the higher.
  void absorb(const SearchMemory& other);
  void clear();

  std::size_t size() const { return used_; }
  std::size_t limit() const { return limit_; }
  void set_limit(std::size_t limit);

 private:
  // One slot of an open-addressing table: the search looks a set up for
  // nearly every part it meets, and a flat table answers without chasing
  // a pointer per entry.  A key is the sum of random keys, so its low bits
  // spread the sets evenly by themselves.
  struct Slot {
    SetKey key{0, 0};
    Known known;
    int size = 0;  // codes in the set; 0: the slot is free
  };
  std::size_t slot_of(const SetKey& key) const;
  void place(const Slot& slot);
  void grow();
  // Drops the entries of the smallest sets until at most half the limit
  // is left, so that the next drop is far off.
  void drop_smallest();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::size_t limit_;
};

}  // namespace abguess
