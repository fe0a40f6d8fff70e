#include "strategies.h"

#include "classic_strategy.h"
#include "optimal_strategy.h"

namespace abguess {

const std::vector<std::string>& strategy_names() {
  static const std::vector<std::string> names = {"classic", "optimal"};
  return names;
}

std::optional<std::string> strategy_problem(const std::string& name, const Rules& rules) {
  if (name == "optimal" && !rules.is_classic()) {
    return "--strategy optimal is built in for the classic rules only (four different digits of ten); use "
           "--strategy classic under other rules";
  }
  return std::nullopt;
}

std::unique_ptr<Strategy> make_strategy(const std::string& name) {
  if (name == "optimal") return std::make_unique<OptimalStrategy>();
  return std::make_unique<ClassicStrategy>();
}

}  // namespace abguess
