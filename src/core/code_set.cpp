#include "code_set.h"

#include <array>
#include <cstdint>

namespace abguess {

namespace {

constexpr int DECIMAL_CODES = 10000;

// The full store holds every code in ascending order: the numbering.
const Store& all_codes() {
  static const Store store = [] {
    Store s;
    reset(s);
    return s;
  }();
  return store;
}

const std::array<std::int16_t, DECIMAL_CODES>& index_by_value() {
  static const std::array<std::int16_t, DECIMAL_CODES> table = [] {
    std::array<std::int16_t, DECIMAL_CODES> t{};
    t.fill(-1);
    for (int i = 0; i < all_codes().ln; ++i) t[all_codes().l[i]] = static_cast<std::int16_t>(i);
    return t;
  }();
  return table;
}

}  // namespace

Code code_at(int index) { return all_codes().l[index]; }

int index_of_code(Code code) {
  if (code < 0 || code >= DECIMAL_CODES) return -1;
  return index_by_value()[code];
}

std::vector<Code> codes_in(const CodeSet& set) {
  std::vector<Code> codes;
  for (int i = 0; i < CODE_COUNT; ++i) {
    if (set.test(i)) codes.push_back(code_at(i));
  }
  return codes;
}

}  // namespace abguess
