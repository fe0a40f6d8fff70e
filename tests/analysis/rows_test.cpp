// Rows that cannot all hold: the fewest of them named, every row counted
// in what dropping one leaves, and the fewest rows to drop when no single
// one will do.
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

#include "analysis/rows.h"

namespace abguess {

// Failures show the figures, not the bytes.
void PrintTo(const Conflict& conflict, std::ostream* out) {
  const auto list = [out](const std::vector<int>& numbers) {
    *out << '[';
    for (const int n : numbers) *out << ' ' << n;
    *out << " ]";
  };
  *out << "rows ";
  list(conflict.rows);
  *out << " codes without ";
  list(conflict.codes_without);
  *out << " fewest dropped ";
  list(conflict.fewest_dropped);
  *out << " leaving " << conflict.codes_after_dropping;
}

namespace {

std::vector<Row> chosen_rows(const std::vector<Row>& rows, unsigned mask) {
  std::vector<Row> chosen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if ((mask >> i & 1u) != 0) chosen.push_back(rows[i]);
  }
  return chosen;
}

unsigned mask_of(const std::vector<int>& numbers) {
  unsigned mask = 0;
  for (const int n : numbers) mask |= 1u << (n - 1);
  return mask;
}

int codes_of(const std::vector<Row>& rows, const Rules& rules = {}) {
  return static_cast<int>(codes_fitting(rows, rules).count());
}

struct ConflictCase {
  const char* what;
  std::vector<Row> rows;
  Rules rules;
  std::optional<Conflict> expected;
};

TEST(FindConflict, NamesTheFewestRowsAndCountsEveryOtherRow) {
  const std::vector<ConflictCase> cases = {
      {"rows that all fit", {{123, 0}, {4567, 2}, {8945, 40}}, {}, std::nullopt},
      // Rows 1 and 2 leave only 8 and 9; dropping row 1 leaves 2 and 3
      // with row 3, no code, while dropping row 2 leaves 4567's digits.
      {"the third row counts", {{123, 0}, {4567, 0}, {189, 0}}, {}, Conflict{{1, 2}, {0, 24}, {2}, 24}},
      {"a row answered exactly, then one it does not fit", {{123, 40}, {1234, 40}}, {}, Conflict{{1, 2}, {1, 1}, {1}, 1}},
      // Rows 1 and 3 rule out row 4; row 2 is innocent.
      {"an innocent row between", {{6859, 20}, {8231, 1}, {3082, 11}, {4930, 20}}, {},
       Conflict{{1, 3, 4}, {codes_of({{8231, 1}, {3082, 11}, {4930, 20}}), codes_of({{6859, 20}, {8231, 1}, {4930, 20}}),
                            codes_of({{6859, 20}, {8231, 1}, {3082, 11}})},
                {1}, codes_of({{8231, 1}, {3082, 11}, {4930, 20}})}},
      {"the same guess answered two ways", {{1234, 12}, {5678, 1}, {1234, 11}}, {},
       Conflict{{1, 3}, {codes_of({{5678, 1}, {1234, 11}}), codes_of({{1234, 12}, {5678, 1}})}, {1},
                codes_of({{5678, 1}, {1234, 11}})}},
      // No single row will do: rows 1 and 2 leave no digit pair, nor do
      // rows 3 and 4; dropping rows 1 and 2 leaves 2, 3, 6 and 7.
      {"two rows to drop", {{123, 0}, {4567, 0}, {189, 0}, {4589, 0}}, {}, Conflict{{1, 2}, {0, 0}, {1, 2}, 24}},
      // 1122 answered 1A 0B with no 1 in the code: a 2 in place, so not 2345.
      {"under repeats", {{1122, 10}, {1111, 0}, {2345, 40}}, MASTERMIND_RULES,
       Conflict{{1, 3}, {1, codes_of({{1122, 10}, {1111, 0}}, MASTERMIND_RULES)}, {3},
                codes_of({{1122, 10}, {1111, 0}}, MASTERMIND_RULES)}},
  };
  for (const ConflictCase& c : cases) EXPECT_EQ(find_conflict(c.rows, c.rules), c.expected) << c.what;
}

// The row just typed, kept, is never offered for dropping: here dropping
// it alone would leave codes, but the rows that stand must be dropped.
TEST(FindConflict, NeverOffersTheKeptRowForDropping) {
  const std::vector<Row> rows = {{123, 0}, {4567, 0}, {8901, 0}};
  const std::optional<Conflict> free = find_conflict(rows);
  ASSERT_TRUE(free);
  const std::optional<Conflict> kept = find_conflict(rows, {}, 2);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->rows, free->rows);
  for (const int row : kept->fewest_dropped) EXPECT_NE(row, 3);
  std::vector<Row> left = rows;
  for (auto it = kept->fewest_dropped.rbegin(); it != kept->fewest_dropped.rend(); ++it) left.erase(left.begin() + (*it - 1));
  EXPECT_EQ(codes_of(left), kept->codes_after_dropping);
  EXPECT_GT(kept->codes_after_dropping, 0);
}

// On random rows from several secrets, every figure against every choice
// of rows: the rows named conflict and no fewer rows do, each row's figure
// counts all the others, and no fewer rows dropped leave a code.
TEST(FindConflict, EveryFigureHoldsAgainstEveryChoiceOfRows) {
  std::mt19937 random(11);
  const CodeSpace& space = code_space(Rules{});
  std::uniform_int_distribution<int> pick(0, space.size() - 1);
  int conflicts = 0;
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<Row> rows;
    const int count = 2 + trial % 6;
    for (int k = 0; k < count; ++k) {
      const Code g = space.code_at(pick(random));
      rows.push_back({g, guess(space.code_at(pick(random)), g)});
    }
    const std::optional<Conflict> conflict = find_conflict(rows);
    const unsigned all = (1u << count) - 1;
    if (!conflict) {
      EXPECT_TRUE(codes_fitting(rows).any());
      continue;
    }
    ++conflicts;
    EXPECT_TRUE(codes_fitting(chosen_rows(rows, mask_of(conflict->rows))).none()) << "trial " << trial;
    ASSERT_EQ(conflict->codes_without.size(), conflict->rows.size());
    for (std::size_t k = 0; k < conflict->rows.size(); ++k) {
      EXPECT_EQ(conflict->codes_without[k], codes_of(chosen_rows(rows, all & ~mask_of({conflict->rows[k]}))));
    }
    EXPECT_EQ(codes_of(chosen_rows(rows, all & ~mask_of(conflict->fewest_dropped))), conflict->codes_after_dropping);
    EXPECT_GT(conflict->codes_after_dropping, 0);
    for (unsigned mask = 0; mask <= all; ++mask) {
      const int size = std::popcount(mask);
      if (size < static_cast<int>(conflict->rows.size())) {
        ASSERT_TRUE(codes_fitting(chosen_rows(rows, mask)).any()) << "trial " << trial << ": fewer rows conflict";
      }
      if (size < static_cast<int>(conflict->fewest_dropped.size())) {
        ASSERT_TRUE(codes_fitting(chosen_rows(rows, all & ~mask)).none()) << "trial " << trial << ": fewer rows will do";
      }
    }
  }
  EXPECT_GT(conflicts, 50);
}

}  // namespace
}  // namespace abguess
