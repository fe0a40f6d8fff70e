// What a strategy's cost counts, for every program that counts it.
//   - Named: a secret is done once it is the only code left, named without
//     being guessed; abguess shows this count.
//   - Guessed: a secret is done once it has been guessed and answered
//     exactly; published results count this way.
#pragma once

#include <optional>
#include <string_view>

namespace abguess {

enum class Objective { Named, Guessed };

// The most guesses a limit on guesses may allow: more than any game taken
// needs.
inline constexpr int MOST_GUESSES_LIMIT = 20;

// "named" or "guessed".
std::string_view objective_name(Objective objective);
// The objective of that name; nothing for another word.
std::optional<Objective> parse_objective(std::string_view name);

}  // namespace abguess
