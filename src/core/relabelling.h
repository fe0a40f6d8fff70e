// A reordering of the positions with a renaming of the symbols: the one
// form in which the program maps codes onto codes that every answer treats
// alike.  The symbol at position p moves to position position_to[p] and
// becomes symbol_to[s].  The answer of two codes does not change when both
// are relabelled the same way, under any rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/code.h"
#include "core/rules.h"

namespace abguess {

struct Relabelling {
  std::array<std::uint8_t, MOST_POSITIONS> position_to{0, 1, 2, 3, 4, 5};
  std::array<std::uint8_t, MOST_SYMBOLS> symbol_to{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

  // One that makes `to` of `from`, trying the positions in place first and
  // giving the symbols not in `from` the free symbols in ascending order;
  // nothing when the two codes differ in shape (aabc against abcd).
  static std::optional<Relabelling> between(const Rules& rules, Code from, Code to);

  Code apply(const Rules& rules, Code code) const;
  Relabelling inverse() const;
  // This one after `first`: first applied, then this.
  Relabelling after(const Relabelling& first) const;

  bool operator==(const Relabelling&) const = default;
};

}  // namespace abguess
