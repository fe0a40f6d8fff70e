// Every code of the game numbered in ascending order (0123 is number 0,
// 9876 number 5039), and a set of codes as one bit per number: the one
// numbering and the one set type that the analysis, the adversary and the
// rows share, with the conversions between codes and numbers kept here.
#pragma once

#include <bitset>
#include <vector>

#include "code.h"
#include "store.h"

namespace abguess {

using CodeSet = std::bitset<CODE_COUNT>;

// The code numbered `index`.
Code code_at(int index);
// The number of a code of four different digits; -1 for anything else.
int index_of_code(Code code);

// The codes of a set, ascending.
std::vector<Code> codes_in(const CodeSet& set);

}  // namespace abguess
