// The candidate store: every code still consistent with the answers so far.
//
// The live codes stand in slots 0 .. ln - 1 in ascending order; the filter
// step keeps the order of what it keeps, so they stay ascending.  Slots from
// ln upward keep whatever they last held.  The store is sized once, when it
// is reset for its rules: room for MAX codes in the classic game, for every
// code otherwise; filtering never allocates.
#pragma once

#include <vector>

#include "core/code.h"
#include "core/rules.h"

namespace abguess {

// Capacity of a store: room for all 5040 codes with some to spare.
inline constexpr int MAX = 5100;

// Number of codes of four different digits, 0123 to 9876.
inline constexpr int CODE_COUNT = 5040;

struct Store {
  std::vector<Code> l = std::vector<Code>(MAX);
  int ln = 0;
  Rules rules;  // the rules the codes and the filter step follow
};

// Fills the store with every code of four different digits, ascending.
void reset(Store& store);
// Fills the store with every code of the rules, ascending.
void reset(Store& store, const Rules& rules);

// The filter step: keeps, in order, the live codes c with guess(c, g) == r
// (under other rules, their score).
void filter(Store& store, Code g, Score r);

// The same, writing what it keeps into `kept`, which may be `source` itself.
void filter_into(const Store& source, Code g, Score r, Store& kept);

// Slot of code c among the live codes, or -1 when it is not live.
int find_slot(const Store& store, Code c);

// How many live codes the filter step with g and r would keep.
int count_matching(const Store& store, Code g, Score r);

}  // namespace abguess
