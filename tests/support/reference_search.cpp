#include "reference_search.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <unordered_map>
#include <vector>

namespace abguess::testing {

namespace {

class PlainSearch {
 public:
  PlainSearch(const SearchGame& game, Objective objective) : game_(game), objective_(objective) {}

  // cost(S) = min over every code g that splits S of |S| + sum of cost(part),
  // with the exact answer's part free under Guessed.
  std::int64_t guess_cost(int g, const std::vector<int>& set) {
    std::int64_t total = static_cast<std::int64_t>(set.size());
    for (const auto& part : split(g, set)) total += cost(part);
    return total;
  }

  std::int64_t cost(const std::vector<int>& set) {
    if (set.empty()) return 0;
    if (set.size() == 1) return objective_ == Objective::Named ? 0 : 1;
    const auto known = costs_.find(set);
    if (known != costs_.end()) return known->second;
    std::int64_t best = -1;
    for (int g = 0; g < game_.size(); ++g) {
      // A guess every candidate answers alike teaches nothing (and would
      // lead straight back to this set).
      if (answers_alike(g, set)) continue;
      const std::int64_t total = guess_cost(g, set);
      if (best < 0 || total < best) best = total;
    }
    costs_[set] = best;
    return best;
  }

  bool answers_alike(int g, const std::vector<int>& set) const {
    for (const int c : set) {
      if (game_.answer(g, c) != game_.answer(g, set.front())) return false;
    }
    return true;
  }

  // The parts of `set` by answer to g; under Guessed, without the secret g
  // itself, which is found.
  std::vector<std::vector<int>> split(int g, const std::vector<int>& set) const {
    std::array<std::vector<int>, MAX_ANSWER_CLASSES> by_answer;
    for (const int c : set) {
      const int answer = game_.answer(g, c);
      if (objective_ == Objective::Guessed && answer == game_.exact_class()) continue;
      by_answer[answer].push_back(c);
    }
    std::vector<std::vector<int>> parts;
    for (auto& part : by_answer) {
      if (!part.empty()) parts.push_back(std::move(part));
    }
    return parts;
  }

 private:
  const SearchGame& game_;
  Objective objective_;
  struct SetHash {
    std::size_t operator()(const std::vector<int>& set) const {
      std::size_t h = set.size();
      for (const int c : set) h = h * 1000003u + static_cast<std::size_t>(c);
      return h;
    }
  };
  std::unordered_map<std::vector<int>, std::int64_t, SetHash> costs_;
};

// cost(S, d): the same definition with d guesses left, a guess taking one,
// as the least total within them and, of the strategies reaching it, the
// fewest secrets that take all d: a pair compared total first; NONE when
// the set cannot be finished within them.
class PlainLimitedSearch {
 public:
  PlainLimitedSearch(const SearchGame& game, Objective objective) : plain_(game, objective), game_(game),
                                                                   objective_(objective) {}

  using Figure = std::pair<std::int64_t, std::int64_t>;  // total, secrets at the last guess
  static constexpr Figure NONE{-1, -1};

  // A guess that learns nothing is a guess wasted, never the best.
  Figure guess_cost(const std::vector<int>& set, int g, int guesses) {
    if (guesses == 0) return NONE;
    Figure figure{static_cast<std::int64_t>(set.size()), 0};
    // Guessed, the code guessed is found by this guess: at the last one
    // when none is left after it.
    if (objective_ == Objective::Guessed && std::find(set.begin(), set.end(), g) != set.end() && guesses == 1) {
      figure.second = 1;
    }
    for (const auto& part : plain_.split(g, set)) {
      const Figure below = cost(part, guesses - 1);
      if (below == NONE) return NONE;
      figure.first += below.first;
      figure.second += below.second;
    }
    return figure;
  }

  Figure cost(const std::vector<int>& set, int guesses) {
    if (set.empty()) return {0, 0};
    if (set.size() == 1 && objective_ == Objective::Named) return {0, guesses == 0 ? 1 : 0};
    if (guesses == 0) return NONE;
    if (set.size() == 1) return {1, guesses == 1 ? 1 : 0};
    const auto key = std::make_pair(set, guesses);
    if (const auto known = costs_.find(key); known != costs_.end()) return known->second;
    Figure best = NONE;
    for (int g = 0; g < game_.size(); ++g) {
      const Figure figure = guess_cost(set, g, guesses);
      if (figure != NONE && (best == NONE || figure < best)) best = figure;
    }
    costs_[key] = best;
    return best;
  }

 private:
  PlainSearch plain_;
  const SearchGame& game_;
  Objective objective_;
  std::map<std::pair<std::vector<int>, int>, Figure> costs_;
};

}  // namespace

std::pair<std::int64_t, std::int64_t> plain_fewest_at_last(const SearchGame& game, Objective objective, int first,
                                                           int guesses) {
  PlainLimitedSearch search(game, objective);
  std::vector<int> all(game.size());
  for (int c = 0; c < game.size(); ++c) all[c] = c;
  return search.guess_cost(all, first, guesses);
}

std::int64_t plain_least_total_within(const SearchGame& game, Objective objective, int guesses) {
  PlainLimitedSearch search(game, objective);
  std::vector<int> all(game.size());
  for (int c = 0; c < game.size(); ++c) all[c] = c;
  return search.cost(all, guesses).first;
}

std::int64_t plain_set_cost_within(const SearchGame& game, Objective objective, const std::vector<int>& set,
                                   int guesses) {
  PlainLimitedSearch search(game, objective);
  return search.cost(set, guesses).first;
}

std::int64_t plain_guess_cost_within(const SearchGame& game, Objective objective, const std::vector<int>& set, int g,
                                     int guesses) {
  PlainLimitedSearch search(game, objective);
  return search.guess_cost(set, g, guesses).first;
}

int plain_fewest_sure_guesses(const SearchGame& game, Objective objective, const std::vector<int>& set) {
  PlainLimitedSearch search(game, objective);
  for (int guesses = 0;; ++guesses) {
    if (search.cost(set, guesses).first >= 0) return guesses;
  }
}

int plain_least_worst_case(const SearchGame& game, Objective objective) {
  for (int guesses = 1;; ++guesses) {
    if (plain_least_total_within(game, objective, guesses) >= 0) return guesses;
  }
}

std::int64_t plain_least_total_any_first(const SearchGame& game, Objective objective) {
  PlainSearch search(game, objective);
  std::vector<int> all(game.size());
  for (int c = 0; c < game.size(); ++c) all[c] = c;
  return search.cost(all);
}

std::int64_t plain_least_total(const SearchGame& game, Objective objective) {
  PlainSearch search(game, objective);
  std::vector<int> all(game.size());
  for (int c = 0; c < game.size(); ++c) all[c] = c;
  std::int64_t total = static_cast<std::int64_t>(all.size());
  for (const auto& part : search.split(0, all)) total += search.cost(part);
  return total;
}

std::int64_t plain_set_cost(const SearchGame& game, Objective objective, const std::vector<int>& set) {
  PlainSearch search(game, objective);
  std::vector<int> sorted = set;
  std::sort(sorted.begin(), sorted.end());
  return search.cost(sorted);
}

std::int64_t plain_guess_cost(const SearchGame& game, Objective objective, const std::vector<int>& set, int g) {
  PlainSearch search(game, objective);
  std::vector<int> sorted = set;
  std::sort(sorted.begin(), sorted.end());
  return search.guess_cost(g, sorted);
}

}  // namespace abguess::testing
