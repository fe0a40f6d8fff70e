/*
 * Packs a code's symbols into the three words pair_class compares: a byte per position, a four-bit
 * count per symbol and a bit per symbol.
 */
#include "core/pair_score.h"

namespace abguess {

PreparedCode PairScore::prepare(Code code) const {
  PreparedCode prepared;
  for (int position = 0; position < rules_.positions; ++position) {
    const auto symbol = static_cast<std::uint64_t>(symbol_at(rules_, code, position));
    prepared.symbols |= symbol << (8 * position);
    prepared.counts += std::uint64_t{1} << (4 * symbol);
    prepared.set |= 1u << symbol;
  }
  return prepared;
}

}  // namespace abguess
