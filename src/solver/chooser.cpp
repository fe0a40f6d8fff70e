#include "solver/chooser.h"

#include <algorithm>

namespace abguess {

namespace {

// Bits set in a 10-bit digit set, in plain arithmetic (no table, no
// popcount instruction) so the compiler can score many pairs at once.
std::uint32_t digit_set_size(std::uint32_t set) {
  set = set - ((set >> 1) & 0x155u);
  set = (set & 0x333u) + ((set >> 2) & 0x333u);
  set = (set + (set >> 4)) & 0x30Fu;
  return (set + (set >> 8)) & 0x1Fu;
}

// Number of zero bytes of a 32-bit word, without branches.
std::uint32_t zero_bytes(std::uint32_t word) {
  const std::uint32_t nonzero = ((word & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | word;
  const std::uint32_t zero_flags = ~nonzero & 0x80808080u;
  return ((zero_flags >> 7) * 0x01010101u) >> 24;
}

// Number of zero bytes among the low `bytes` bytes of a 64-bit word.
std::uint32_t zero_low_bytes(std::uint64_t word, int bytes) {
  std::uint32_t zeros = 0;
  for (int byte = 0; byte < bytes; ++byte) zeros += ((word >> (8 * byte)) & 0xFFu) == 0 ? 1 : 0;
  return zeros;
}

constexpr int COUNT_BITS = 4;
constexpr std::uint64_t COUNT_MASK = (1u << COUNT_BITS) - 1;

}  // namespace

GuessChooser::RuleSignature GuessChooser::rule_signature_of(const Rules& rules, Code c) {
  RuleSignature s{0, 0};
  for (int position = 0; position < rules.positions; ++position) {
    const auto symbol = static_cast<std::uint64_t>(symbol_at(rules, c, position));
    s.packed_symbols |= symbol << (8 * position);
    s.symbol_counts += std::uint64_t{1} << (COUNT_BITS * symbol);
  }
  return s;
}

std::uint8_t GuessChooser::rule_score_class(int positions, RuleSignature x, RuleSignature y) {
  const std::uint32_t in_place = zero_low_bytes(x.packed_symbols ^ y.packed_symbols, positions);
  std::uint32_t shared = 0;
  for (int symbol = 0; symbol < MOST_SYMBOLS; ++symbol) {
    const int shift = COUNT_BITS * symbol;
    shared += static_cast<std::uint32_t>(
        std::min((x.symbol_counts >> shift) & COUNT_MASK, (y.symbol_counts >> shift) & COUNT_MASK));
  }
  return static_cast<std::uint8_t>(7 * in_place + shared);
}

GuessChooser::Signature GuessChooser::signature_of(Code c) {
  Signature s{0, 0};
  for (int position = 0; position < CODE_DIGITS; ++position) {
    const int d = digit_at(c, position);
    s.digit_set |= 1u << d;
    s.packed_digits |= static_cast<std::uint32_t>(d) << (8 * position);
  }
  return s;
}

std::uint8_t GuessChooser::score_class(Signature x, Signature y) {
  const std::uint32_t in_place = zero_bytes(x.packed_digits ^ y.packed_digits);
  const std::uint32_t shared = digit_set_size(x.digit_set & y.digit_set);
  return static_cast<std::uint8_t>(7 * in_place + shared);
}

int GuessChooser::sample_store(const Store& store, int add) {
  int sampled = 0;
  if (!store.rules.is_classic()) {
    for (int slot = 0; slot < store.ln; slot += add) {
      sampled_rule_signatures_[sampled++] = rule_signature_of(store.rules, store.l[slot]);
    }
    return sampled;
  }
  for (int slot = 0; slot < store.ln; slot += add) {
    const Signature code = signature_of(store.l[slot]);
    sampled_digit_sets_[sampled] = code.digit_set;
    sampled_packed_digits_[sampled] = code.packed_digits;
    ++sampled;
  }
  return sampled;
}

// Scores every sampled pair once and counts, for each sampled j, how many
// sampled k give each score: the O(n^2) core that replaces weighing every
// (i, j, k) triple.
void GuessChooser::score_sampled_pairs(int sampled) {
  for (int j = 0; j < sampled; ++j) {
    auto& counts = class_counts_[j];
    counts.fill(0);
    const Signature code_j{sampled_digit_sets_[j], sampled_packed_digits_[j]};
    auto& row = pair_class_[j];
    // Scoring and counting in separate loops: the first has no scattered
    // writes, so it vectorises.
    for (int k = 0; k < sampled; ++k) {
      row[k] = score_class(code_j, Signature{sampled_digit_sets_[k], sampled_packed_digits_[k]});
    }
    for (int k = 0; k < sampled; ++k) ++counts[row[k]];
  }
}

void GuessChooser::score_sampled_pairs_under(const Rules& rules, int sampled) {
  for (int j = 0; j < sampled; ++j) {
    auto& counts = class_counts_[j];
    counts.fill(0);
    auto& row = pair_class_[j];
    for (int k = 0; k < sampled; ++k) {
      row[k] = rule_score_class(rules.positions, sampled_rule_signatures_[j], sampled_rule_signatures_[k]);
    }
    for (int k = 0; k < sampled; ++k) ++counts[row[k]];
  }
}

int GuessChooser::lowest_total_index(int sampled) const {
  int minival = NO_TOTAL_YET;
  int best_index = 0;
  for (int i = 0; i < sampled; ++i) {
    const auto& row = pair_class_[i];
    int maxjval = 0;
    for (int j = 0; j < sampled && maxjval < minival; ++j) {
      // Scores of stored codes do not depend on order, so score(i, j) is
      // row i of the same table.
      maxjval += class_counts_[j][row[j]];
    }
    // Only a strictly lower total replaces the best: the lowest slot wins ties.
    if (maxjval < minival) {
      minival = maxjval;
      best_index = i;
    }
  }
  return best_index;
}

int GuessChooser::choose(const Store& store) {
  const int add = sampling_stride(store.ln);
  const int sampled = sample_store(store, add);
  if (store.rules.is_classic()) {
    score_sampled_pairs(sampled);
  } else {
    score_sampled_pairs_under(store.rules, sampled);
  }
  const int mini = lowest_total_index(sampled) * add;
  return mini;
}

}  // namespace abguess
