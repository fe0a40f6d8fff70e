// Fuzz target: strategy files as abguess --strategy FILE reads them, on
// arbitrary bytes.
//
// A file is read or refused with a reason, never anything else.  A file
// that is read plays: from its own first guess the strategy finds every
// secret of its rules with honest answers, never running out of decisions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "solver/evaluation.h"
#include "solver/optimal_strategy.h"
#include "solver/strategy_file.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "strategy file invariant broken: %s\n", what);
  std::abort();
}

// Rules past this many codes are read but not played here: a whole
// evaluation of them would outlast a fuzz run's time per input.
constexpr int MOST_CODES_PLAYED = 1296;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<const abguess::StrategyFile> file;
  try {
    file = std::make_shared<const abguess::StrategyFile>(abguess::parse_strategy_file(text));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (file->rules.code_count() > MOST_CODES_PLAYED) return 0;
  abguess::OptimalStrategy strategy(file);
  const abguess::Code first = *strategy.own_first_guess();
  if (!strategy.plays_from(first)) fail("a strategy that does not play from its own first guess");
  abguess::StrategyResult result;
  try {
    result = abguess::evaluate_first_guess(first, strategy, file->rules);
  } catch (const std::logic_error&) {
    fail("a strategy read as whole ran out of decisions");
  }
  if (result.tally.games() != file->rules.code_count()) fail("a strategy that does not find every secret");
  return 0;
}
