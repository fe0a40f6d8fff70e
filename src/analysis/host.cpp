/*
 * Answers guesses either by scoring the fixed secret or, when there is none, through evil_answer
 * over the codes the kept rows still allow. Rows are kept in order, so take_back just drops the
 * last one and the next answer is worked out from the rows that remain.
 */
#include "analysis/host.h"

#include "analysis/adversary.h"

namespace abguess {

Host Host::holding(Code secret, const Rules& rules) { return Host(secret, rules); }
Host Host::adversary(const Rules& rules) { return Host(std::nullopt, rules); }

Score Host::answer(Code g) const {
  if (secret_) return score(rules_, *secret_, g);
  return evil_answer(codes_left(), g, rules_);
}

Row Host::guess(Code g) {
  const Row row{g, answer(g)};
  rows_.push_back(row);
  return row;
}

bool Host::take_back() {
  if (rows_.empty()) return false;
  rows_.pop_back();
  return true;
}

Code Host::secret() const {
  if (secret_) return *secret_;
  const CodeSet left = codes_left();
  const CodeSpace& space = code_space(rules_);
  for (int i = 0; i < left.size(); ++i) {
    if (left.test(i)) return space.code_at(i);
  }
  // Reached only when no code fits the rows: the first code of the space is returned.
  return space.code_at(0);
}

}  // namespace abguess
