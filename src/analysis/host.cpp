#include "host.h"

#include "adversary.h"

namespace abguess {

Host Host::holding(Code secret) { return Host(secret); }
Host Host::adversary() { return Host(std::nullopt); }

Score Host::answer(Code g) const {
  if (secret_) return abguess::guess(*secret_, g);
  return evil_answer(codes_left(), g);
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
  for (int i = 0; i < CODE_COUNT; ++i) {
    if (left.test(i)) return code_at(i);
  }
  return code_at(0);
}

}  // namespace abguess
