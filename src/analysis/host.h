// The side of the game that holds the secret, as abguess-play plays it:
// either a secret fixed at the start, or the honest adversary, which fixes
// none and answers each guess so as to keep the most codes possible.
#pragma once

#include <optional>
#include <vector>

#include "analysis/rows.h"
#include "core/rules.h"

namespace abguess {

class Host {
 public:
  static Host holding(Code secret, const Rules& rules = {});
  static Host adversary(const Rules& rules = {});

  const Rules& rules() const { return rules_; }

  bool is_adversary() const { return !secret_; }
  // The answer to g after the rows so far; true of some code that fits
  // them all, whichever host this is.
  Score answer(Code g) const;
  // Answers g and keeps the row.
  Row guess(Code g);
  // Takes back the last row; false when there is none.
  bool take_back();

  const std::vector<Row>& rows() const { return rows_; }
  CodeSet codes_left() const { return codes_fitting(rows_, rules_); }
  bool found() const { return !rows_.empty() && rows_.back().answer == rules_.exact(); }
  // The secret: the one fixed, or for the adversary the smallest code still
  // possible.
  Code secret() const;

 private:
  Host(std::optional<Code> secret, const Rules& rules) : secret_(secret), rules_(rules) {}

  std::optional<Code> secret_;
  Rules rules_;
  std::vector<Row> rows_;
};

}  // namespace abguess
