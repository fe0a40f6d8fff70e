#include "rows.h"

#include <algorithm>
#include <array>

namespace abguess {

namespace {

// Subsets of the earlier rows tried, smallest first, before settling for a
// conflict that is only irreducible.
constexpr long long MOST_SUBSETS_TRIED = 2'000'000;

// Tries every choice of `size` rows out of `fits`, in order, for one whose
// codes and `last_fits` share none.
bool find_conflict_of_size(const std::vector<CodeSet>& fits, const CodeSet& last_fits, int size,
                           std::vector<int>& chosen) {
  const int count = static_cast<int>(fits.size());
  chosen.assign(size, 0);
  for (int i = 0; i < size; ++i) chosen[i] = i;
  for (;;) {
    CodeSet common = last_fits;
    for (const int i : chosen) common &= fits[i];
    if (common.none()) return true;
    int i = size - 1;
    while (i >= 0 && chosen[i] == count - size + i) --i;
    if (i < 0) return false;
    ++chosen[i];
    for (int j = i + 1; j < size; ++j) chosen[j] = chosen[j - 1] + 1;
  }
}

long long choices(int n, int k) {
  long long c = 1;
  for (int i = 1; i <= k; ++i) {
    c = c * (n - k + i) / i;
    if (c > MOST_SUBSETS_TRIED) return c;
  }
  return c;
}

}  // namespace

CodeSet codes_fitting(const Row& row, const Rules& rules) {
  if (rules.is_classic()) {
    CodeSet set;
    for (int i = 0; i < CODE_COUNT; ++i) {
      if (guess(code_at(i), row.guess) == row.answer) set.set(i);
    }
    return set;
  }
  const CodeSpace& space = code_space(rules);
  CodeSet set = space.no_codes();
  for (int i = 0; i < space.size(); ++i) {
    if (score(rules, space.code_at(i), row.guess) == row.answer) set.set(i);
  }
  return set;
}

CodeSet codes_fitting(std::span<const Row> rows, const Rules& rules) {
  CodeSet set = code_space(rules).every_code();
  for (const Row& row : rows) set &= codes_fitting(row, rules);
  return set;
}

std::vector<CodeIndex> indices_in(const CodeSet& set) {
  std::vector<CodeIndex> codes;
  for (int i = 0; i < set.size(); ++i) {
    if (set.test(i)) codes.push_back(static_cast<CodeIndex>(i));
  }
  return codes;
}

std::vector<int> guesses_of(std::span<const Row> rows, const Rules& rules) {
  std::vector<int> guesses;
  const CodeSpace& space = code_space(rules);
  for (const Row& row : rows) {
    const int g = space.index_of(row.guess);
    if (std::find(guesses.begin(), guesses.end(), g) == guesses.end()) guesses.push_back(g);
  }
  return guesses;
}

std::vector<int> codes_without_each(std::span<const Row> rows, const std::vector<int>& numbers,
                                    const Rules& rules) {
  std::vector<int> counts;
  for (const int number : numbers) {
    std::vector<Row> others(rows.begin(), rows.end());
    others.erase(others.begin() + (number - 1));
    counts.push_back(static_cast<int>(codes_fitting(others, rules).count()));
  }
  return counts;
}

std::vector<int> conflicting_rows(std::span<const Row> earlier, const Row& last, const Rules& rules) {
  const CodeSet last_fits = codes_fitting(last, rules);
  std::vector<CodeSet> fits;
  CodeSet all = last_fits;
  for (const Row& row : earlier) {
    fits.push_back(codes_fitting(row, rules));
    all &= fits.back();
  }
  if (all.any()) return {};
  const int count = static_cast<int>(fits.size());
  std::vector<int> chosen;
  for (int size = 1; size <= count && choices(count, size) <= MOST_SUBSETS_TRIED; ++size) {
    if (find_conflict_of_size(fits, last_fits, size, chosen)) return chosen;
  }
  // Too many to try them all: leave out each row whose absence still leaves
  // no code, so every row named is needed for the conflict.
  std::vector<int> kept;
  for (int i = 0; i < count; ++i) kept.push_back(i);
  for (int i = count - 1; i >= 0; --i) {
    CodeSet common = last_fits;
    for (const int k : kept) {
      if (k != i) common &= fits[k];
    }
    if (common.none()) std::erase(kept, i);
  }
  return kept;
}

}  // namespace abguess
