// How strong is a strategy: the games it plays with honest answers.
//
// From one first guess, the games against all 5040 secrets form a tree: the
// same answers lead to the same next guess.  The
// evaluation walks that tree, weighing each distinct store once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/code.h"
#include "core/rules.h"
#include "solver/strategy.h"
#include "core/tally.h"

namespace abguess {

// The tally counts guesses shown, so guesses() is the guesses shown in all.
struct StrategyResult {
  GuessTally tally;
  // The same secrets counting one more guess wherever the code was
  // announced unseen: how published results count.
  GuessTally tally_with_final;
  // Secrets announced without ever being shown as a guess.
  std::int64_t announced_unseen = 0;
  // Secrets that needed the most guesses shown, ascending.
  std::vector<Code> worst_secrets;

  // Guesses counting one more wherever the code was announced unseen: the
  // way published results count, where the code must finally be guessed.
  std::int64_t guesses_with_final() const { return tally.guesses() + announced_unseen; }

  // Adds another result's tally (worst secrets are not merged).
  void add(const StrategyResult& other);
};

// Plays the strategy from `first` against every secret of the rules with
// honest answers.
StrategyResult evaluate_first_guess(Code first, Strategy& strategy, const Rules& rules = {});

// The same from every first guess, on `workers` threads, each with a
// strategy of its own from `make_strategy`; results in the order of the
// first guesses.  `tick`, if given, is called now and then from the calling
// thread with the number of first guesses done.
std::vector<StrategyResult> evaluate_first_guesses(const std::vector<Code>& firsts,
                                                   const std::function<std::unique_ptr<Strategy>()>& make_strategy,
                                                   int workers, const std::function<void(int done)>& tick = {},
                                                   const Rules& rules = {});

}  // namespace abguess
