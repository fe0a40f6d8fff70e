// The strategies a user can pick by name, for the programs' options.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules.h"
#include "strategy.h"

namespace abguess {

// "classic" (the default) and "optimal".
const std::vector<std::string>& strategy_names();

// Why the strategy of that name cannot play under these rules, or nothing
// when it can.
std::optional<std::string> strategy_problem(const std::string& name, const Rules& rules);

// The strategy of that name; the classic one for any name not listed.
std::unique_ptr<Strategy> make_strategy(const std::string& name);

}  // namespace abguess
