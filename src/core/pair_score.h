// The score of one code against another, for many pairs: the one fast path
// behind score(), which the guess chooser and the exact search both count
// answers through.
//
// Each code is prepared once: its symbol at each position, a byte each;
// the set of its symbols; and how many times each symbol appears, four
// bits each.  A pair then costs a few word operations, with no branch and
// no table, so that a loop over many pairs vectorises.  Its result is the
// pair's class, 7 * A + (A + B): equal exactly when the scores are equal.
#pragma once

#include <cstdint>

#include "core/code.h"
#include "core/rules.h"

namespace abguess {

struct PreparedCode {
  std::uint64_t symbols = 0;  // the symbol of position p in byte p
  std::uint64_t counts = 0;   // how many times symbol s appears, in bits 4s to 4s + 3
  std::uint32_t set = 0;      // bit s for each symbol s of the code
};

class PairScore {
 public:
  // 7 * A + (A + B) with A + B at most the positions: fewer than this.
  static constexpr int PAIR_CLASSES = 7 * MOST_POSITIONS + MOST_POSITIONS + 1;

  explicit PairScore(const Rules& rules) : rules_(rules) {}

  const Rules& rules() const { return rules_; }
  PreparedCode prepare(Code code) const;

  // The class of the score of x against y, which does not depend on their
  // order under any rules.
  int pair_class(const PreparedCode& x, const PreparedCode& y) const {
    const int shared = rules_.repeats ? shared_with_repeats(x.counts, y.counts) : set_size(x.set & y.set);
    return 7 * in_place(x.symbols, y.symbols, rules_.positions) + shared;
  }

  // The parts of a class, for loops that keep each field of the prepared
  // codes in an array of its own (the fewer bytes a pair reads, the more
  // pairs a vector holds; static, so that a loop writing bytes need not
  // read anything of this object again).  Symbols in place: zero bytes of
  // the two codes' symbols told apart, less the bytes past the positions,
  // zero in both.
  static int in_place(std::uint64_t x_symbols, std::uint64_t y_symbols, int positions) {
    return static_cast<int>(zero_bytes(x_symbols ^ y_symbols)) - (8 - positions);
  }
  // The same with at most four positions, in 32 bits.
  static int in_place_of_four(std::uint32_t x_symbols, std::uint32_t y_symbols, int positions) {
    return static_cast<int>(zero_bytes(x_symbols ^ y_symbols)) - (4 - positions);
  }
  // Symbols shared anywhere by two codes of different symbols: the common
  // bits of their sets, in plain arithmetic (no table, no popcount
  // instruction, which the build does not assume).
  static int set_size(std::uint32_t set) {
    set = set - ((set >> 1) & 0x155u);
    set = (set & 0x333u) + ((set >> 2) & 0x333u);
    set = (set + (set >> 4)) & 0x30Fu;
    return static_cast<int>((set + (set >> 8)) & 0x1Fu);
  }
  // With repeats: the sum over the symbols of the smaller of their counts
  // in x and y, all ten four-bit fields at once.  Counts are at most 6, so
  // 8 + x - y in a field never borrows from the next, and its top bit says
  // x >= y.
  static int shared_with_repeats(std::uint64_t x_counts, std::uint64_t y_counts) {
    constexpr std::uint64_t TOP = 0x8888888888ull;
    constexpr std::uint64_t LOW = 0x7777777777ull;
    const std::uint64_t x_at_least = (((x_counts | TOP) - y_counts) & TOP) >> 3;
    const std::uint64_t take_y = x_at_least * 7;
    const std::uint64_t least = (y_counts & take_y) | (x_counts & ~take_y & LOW);
    const std::uint64_t pairs = (least & 0x0F0F0F0F0Full) + ((least >> 4) & 0x0F0F0F0F0Full);
    return static_cast<int>(((pairs * 0x0101010101ull) >> 32) & 0xFFu);
  }

  // The score of a class, 10 * A + B, and back.
  static Score score_of_class(int pair_class) {
    const int a = pair_class / 7;
    return 10 * a + (pair_class % 7 - a);
  }
  static int class_of_score(Score score) {
    const int a = score / 10;
    return 7 * a + a + score % 10;
  }

 private:
  static std::uint32_t zero_bytes(std::uint64_t word) {
    const std::uint64_t nonzero = ((word & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | word;
    const std::uint64_t zero_flags = ~nonzero & 0x8080808080808080ull;
    return static_cast<std::uint32_t>(((zero_flags >> 7) * 0x0101010101010101ull) >> 56);
  }
  static std::uint32_t zero_bytes(std::uint32_t word) {
    const std::uint32_t nonzero = ((word & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | word;
    const std::uint32_t zero_flags = ~nonzero & 0x80808080u;
    return ((zero_flags >> 7) * 0x01010101u) >> 24;
  }

  Rules rules_;
};

}  // namespace abguess
