/*
 * Makes a fresh strategy for a choice: a tree gives an OptimalStrategy on it, anything else the
 * classic chooser. By name, only "optimal" differs from classic, so a file name falls back to
 * classic here.
 */
#include "solver/strategies.h"

#include "solver/classic_strategy.h"
#include "solver/optimal_strategy.h"

namespace abguess {

const std::vector<std::string>& strategy_names() {
  static const std::vector<std::string> names = {"classic", "optimal"};
  return names;
}

std::unique_ptr<Strategy> make_strategy(const StrategyChoice& choice) {
  if (choice.tree) return std::make_unique<OptimalStrategy>(choice.tree);
  return std::make_unique<ClassicStrategy>();
}

std::unique_ptr<Strategy> make_strategy(const std::string& name) {
  if (name == "optimal") return std::make_unique<OptimalStrategy>();
  return std::make_unique<ClassicStrategy>();
}

}  // namespace abguess
