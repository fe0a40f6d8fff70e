#include "analysis/rows.h"

#include <algorithm>
#include <map>

namespace abguess {

namespace {

// Choices of rows tried, smallest first, before settling for a conflict
// that is only irreducible.
constexpr long long MOST_CHOICES_TRIED = 2'000'000;

long long choices(int n, int k) {
  long long c = 1;
  for (int i = 1; i <= k; ++i) {
    c = c * (n - k + i) / i;
    if (c > MOST_CHOICES_TRIED) return c;
  }
  return c;
}

bool none_fit(const std::vector<CodeSet>& fits, const std::vector<int>& chosen) {
  CodeSet common = fits[static_cast<std::size_t>(chosen.front())];
  for (std::size_t k = 1; k < chosen.size(); ++k) common &= fits[static_cast<std::size_t>(chosen[k])];
  return common.none();
}

// Tries every choice of `size` rows, in order, for one that no code fits.
bool find_conflict_of_size(const std::vector<CodeSet>& fits, int size, std::vector<int>& chosen) {
  const int count = static_cast<int>(fits.size());
  chosen.resize(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) chosen[static_cast<std::size_t>(i)] = i;
  for (;;) {
    if (none_fit(fits, chosen)) return true;
    int i = size - 1;
    while (i >= 0 && chosen[static_cast<std::size_t>(i)] == count - size + i) --i;
    if (i < 0) return false;
    ++chosen[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < size; ++j) chosen[static_cast<std::size_t>(j)] = chosen[static_cast<std::size_t>(j - 1)] + 1;
  }
}

// The fewest rows that no code fits together (indices), all rows failing
// together.  Too many to try every choice: each row whose absence still
// leaves no code is left out, so every row named is needed.
std::vector<int> fewest_conflicting(const std::vector<CodeSet>& fits) {
  const int count = static_cast<int>(fits.size());
  std::vector<int> chosen;
  for (int size = 1; size <= count && choices(count, size) <= MOST_CHOICES_TRIED; ++size) {
    if (find_conflict_of_size(fits, size, chosen)) return chosen;
  }
  std::vector<int> kept;
  for (int i = 0; i < count; ++i) kept.push_back(i);
  for (int i = count - 1; i >= 0 && kept.size() > 1; --i) {
    std::vector<int> without = kept;
    std::erase(without, i);
    if (none_fit(fits, without)) kept = without;
  }
  return kept;
}

// The fewest rows to drop for some code to fit the rest.  A code fits
// once exactly the rows it breaks are dropped, so the fewest rows are
// those of the code that breaks fewest; of several such choices, the one
// leaving most codes, then the first in order.  `kept`, if any, is a row
// never dropped: only codes fitting it count.
void fewest_to_drop(const std::vector<CodeSet>& fits, std::optional<std::size_t> kept, Conflict& conflict) {
  const int codes = fits.front().size();
  std::size_t fewest = fits.size() + 1;
  std::map<std::vector<int>, int> codes_by_broken;
  std::vector<int> broken;
  for (int code = 0; code < codes; ++code) {
    if (kept && !fits[*kept].test(code)) continue;
    broken.clear();
    for (std::size_t k = 0; k < fits.size() && broken.size() <= fewest; ++k) {
      if (!fits[k].test(code)) broken.push_back(static_cast<int>(k) + 1);
    }
    if (broken.size() > fewest) continue;
    if (broken.size() < fewest) {
      fewest = broken.size();
      codes_by_broken.clear();
    }
    ++codes_by_broken[broken];
  }
  for (const auto& [rows, count] : codes_by_broken) {
    if (count > conflict.codes_after_dropping) {
      conflict.fewest_dropped = rows;
      conflict.codes_after_dropping = count;
    }
  }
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

std::optional<Conflict> find_conflict(std::span<const Row> rows, const Rules& rules, std::optional<std::size_t> kept) {
  if (rows.empty()) return std::nullopt;
  std::vector<CodeSet> fits;
  for (const Row& row : rows) fits.push_back(codes_fitting(row, rules));
  CodeSet all = fits.front();
  for (const CodeSet& fit : fits) all &= fit;
  if (all.any()) return std::nullopt;
  Conflict conflict;
  for (const int i : fewest_conflicting(fits)) {
    conflict.rows.push_back(i + 1);
    CodeSet others = code_space(rules).every_code();
    for (std::size_t k = 0; k < fits.size(); ++k) {
      if (k != static_cast<std::size_t>(i)) others &= fits[k];
    }
    conflict.codes_without.push_back(static_cast<int>(others.count()));
  }
  fewest_to_drop(fits, kept, conflict);
  return conflict;
}

}  // namespace abguess
