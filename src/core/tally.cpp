/*
 * Keeps the tally as a histogram indexed by guess count and grows it on demand, so worst() is the
 * highest index ever grown to.
 */
#include "core/tally.h"

namespace abguess {

void GuessTally::record(int guesses) {
  // Grows with zeros until index `guesses` exists: record(5) on an empty tally leaves six entries.
  if (static_cast<int>(secrets_by_guesses.size()) <= guesses) secrets_by_guesses.resize(guesses + 1, 0);
  ++secrets_by_guesses[guesses];
}

void GuessTally::add(const GuessTally& other) {
  if (secrets_by_guesses.size() < other.secrets_by_guesses.size()) {
    secrets_by_guesses.resize(other.secrets_by_guesses.size(), 0);
  }
  for (std::size_t n = 0; n < other.secrets_by_guesses.size(); ++n) secrets_by_guesses[n] += other.secrets_by_guesses[n];
}

std::int64_t GuessTally::games() const {
  std::int64_t total = 0;
  for (const std::int64_t secrets : secrets_by_guesses) total += secrets;
  return total;
}

std::int64_t GuessTally::guesses() const {
  std::int64_t total = 0;
  // Weights each count by its index: 3 secrets found at 4 guesses add 12.
  for (std::size_t n = 0; n < secrets_by_guesses.size(); ++n) total += static_cast<std::int64_t>(n) * secrets_by_guesses[n];
  return total;
}

}  // namespace abguess
