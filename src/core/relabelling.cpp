/*
 * Finds, applies, inverts and composes relabellings. between tries every order of the positions,
 * starting from the identity. For each order it builds the symbol map as it goes and returns the
 * first order whose map stays one-to-one. apply, inverse and after work entry by entry on the two
 * arrays.
 */
#include "core/relabelling.h"

#include <algorithm>
#include <numeric>

namespace abguess {

std::optional<Relabelling> Relabelling::between(const Rules& rules, Code from, Code to) {
  // from_position[q]: the position of `from` whose symbol goes to q.
  std::array<int, MOST_POSITIONS> from_position{};
  // Starting from the sorted identity makes next_permutation visit every order of the used
  // positions once, with positions kept in place tried first.
  std::iota(from_position.begin(), from_position.begin() + rules.positions, 0);
  do {
    std::array<int, MOST_SYMBOLS> symbol_to{};
    symbol_to.fill(-1);
    unsigned targets_used = 0;
    bool fits = true;
    for (int q = 0; q < rules.positions && fits; ++q) {
      const int s = symbol_at(rules, from, from_position[q]);
      const int t = symbol_at(rules, to, q);
      // A symbol seen for the first time takes its target only while no other symbol holds it;
      // otherwise the check below fails. Example: from 0123 to 3345 fails at q = 1, because symbol
      // 1 cannot take 3, which symbol 0 already holds.
      if (symbol_to[s] < 0 && (targets_used & (1u << t)) == 0) {
        symbol_to[s] = t;
        targets_used |= 1u << t;
      }
      fits = symbol_to[s] == t;
    }
    if (!fits) continue;
    Relabelling relabelling;
    for (int q = 0; q < rules.positions; ++q) relabelling.position_to[from_position[q]] = static_cast<std::uint8_t>(q);
    int free_target = 0;
    // Symbols still unmapped take the smallest unused targets in ascending order, so symbol_to
    // ends as a full permutation of all ten symbols.
    for (int s = 0; s < MOST_SYMBOLS; ++s) {
      if (symbol_to[s] < 0) {
        while ((targets_used & (1u << free_target)) != 0) ++free_target;
        symbol_to[s] = free_target++;
      }
      relabelling.symbol_to[s] = static_cast<std::uint8_t>(symbol_to[s]);
    }
    return relabelling;
  } while (std::next_permutation(from_position.begin(), from_position.begin() + rules.positions));
  return std::nullopt;
}

Code Relabelling::apply(const Rules& rules, Code code) const {
  std::array<int, MOST_POSITIONS> image{};
  // Builds the image position by position, then reads it back as decimal digits, leftmost first,
  // in the same form symbol_at reads.
  for (int p = 0; p < rules.positions; ++p) image[position_to[p]] = symbol_to[symbol_at(rules, code, p)];
  Code value = 0;
  for (int q = 0; q < rules.positions; ++q) value = value * 10 + image[q];
  return value;
}

Relabelling Relabelling::inverse() const {
  Relabelling back;
  // Each array is inverted on its own, since apply moves positions and renames symbols
  // independently of each other.
  for (int p = 0; p < MOST_POSITIONS; ++p) back.position_to[position_to[p]] = static_cast<std::uint8_t>(p);
  for (int s = 0; s < MOST_SYMBOLS; ++s) back.symbol_to[symbol_to[s]] = static_cast<std::uint8_t>(s);
  return back;
}

Relabelling Relabelling::after(const Relabelling& first) const {
  Relabelling both;
  // Position p goes first to first.position_to[p], then on through this position_to; the symbols
  // compose the same way.
  for (int p = 0; p < MOST_POSITIONS; ++p) both.position_to[p] = position_to[first.position_to[p]];
  for (int s = 0; s < MOST_SYMBOLS; ++s) both.symbol_to[s] = symbol_to[first.symbol_to[s]];
  return both;
}

}  // namespace abguess
