// The strategies a user can pick, for the programs' options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "solver/strategy.h"
#include "solver/strategy_file.h"

namespace abguess {

// "classic" (the default) and "optimal"; any other value names a file.
const std::vector<std::string>& strategy_names();

// A strategy as picked: the classic chooser, or a tree (the compiled-in
// optimal one, or one read from a file) for the rules it was written for.
struct StrategyChoice {
  std::string name = "classic";
  std::shared_ptr<const StrategyFile> tree;  // none for the classic chooser
};

// A new strategy of that choice; each thread takes its own.
std::unique_ptr<Strategy> make_strategy(const StrategyChoice& choice);
// The classic one for "classic", the compiled-in optimal one of the classic
// rules (objective named) for "optimal".
std::unique_ptr<Strategy> make_strategy(const std::string& name);

}  // namespace abguess
