/*
 * Converts an Objective to its command-line word and back; any value other than Named prints as
 * "guessed".
 */
#include "core/objective.h"

namespace abguess {

std::string_view objective_name(Objective objective) {
  return objective == Objective::Named ? "named" : "guessed";
}

std::optional<Objective> parse_objective(std::string_view name) {
  if (name == "named") return Objective::Named;
  if (name == "guessed") return Objective::Guessed;
  return std::nullopt;
}

}  // namespace abguess
