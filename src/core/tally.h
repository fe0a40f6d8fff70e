// How many secrets a strategy finds after each number of guesses: what the
// evaluation, the exact search and the tests count a strategy by.
#pragma once

#include <cstdint>
#include <vector>

namespace abguess {

struct GuessTally {
  // secrets_by_guesses[n]: secrets found after n guesses.
  std::vector<std::int64_t> secrets_by_guesses;

  // One more secret found after `guesses` guesses.
  void record(int guesses);
  // Adds another tally's secrets.
  void add(const GuessTally& other);

  std::int64_t games() const;
  // Guesses over every secret.
  std::int64_t guesses() const;
  // The most guesses any secret needed.
  int worst() const { return static_cast<int>(secrets_by_guesses.size()) - 1; }
};

}  // namespace abguess
