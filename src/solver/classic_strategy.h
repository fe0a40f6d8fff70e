// The classic strategy: the guess chooser's pick among the live codes.
#pragma once

#include "solver/chooser.h"
#include "solver/strategy.h"

namespace abguess {

class ClassicStrategy final : public Strategy {
 public:
  Code next_guess(std::span<const Row> turns, const Store& live) override;

 private:
  GuessChooser chooser_;
};

}  // namespace abguess
