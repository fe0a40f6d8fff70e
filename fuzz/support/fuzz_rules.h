// The rules a fuzz input plays under, picked by one of its bytes: the
// classic game and a handful of others the exact analysis takes, with and
// without repeats, in digits and in letters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/notation.h"
#include "core/rules.h"

namespace abguess::fuzzing {

struct FuzzRules {
  Rules rules;
  const char* alphabet;  // empty: the digits
};

inline constexpr std::array<FuzzRules, 6> FUZZ_RULES = {{
    {Rules{}, ""},
    {MASTERMIND_RULES, "RGBYOW"},
    {Rules{3, 5, false}, ""},
    {Rules{2, 3, true}, "abc"},
    {Rules{3, 4, true}, ""},
    {Rules{1, 2, false}, "xy"},
}};

inline std::size_t rules_index(std::uint8_t byte) { return byte % FUZZ_RULES.size(); }

inline Notation notation_of(std::size_t index) {
  return Notation(FUZZ_RULES[index].rules, FUZZ_RULES[index].alphabet);
}

}  // namespace abguess::fuzzing
