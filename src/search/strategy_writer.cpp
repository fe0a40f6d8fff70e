// The strategy writer: what a finished search turns into decisions.  It
// reads what the branch and bound remembers and searches again only what
// it has not solved, taking at every set the first guess, in a fixed
// order, that reaches the least cost, so the same search always writes
// the same strategy.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "search/set_search.h"

namespace abguess {

int SetSearch::worst_case(const CodeIndex* set, int n, std::vector<int>& history) {
  if (n <= 2) return small_set_worst(n);
  const int best = first_best_guess(set, n, history);
  std::vector<CodeIndex> parts(n);
  std::array<int, MAX_ANSWER_CLASSES + 1> start{};
  split(best, set, n, parts.data(), start);
  int deepest = 0;
  history.push_back(best);
  for (int a = 0; a < classes_; ++a) {
    const int size = start[a + 1] - start[a];
    if (size == 0 || (!named() && a == exact_)) continue;
    deepest = std::max(deepest, worst_case(parts.data() + start[a], size, history));
  }
  history.pop_back();
  return 1 + deepest;
}

std::int32_t SetSearch::extract(const CodeIndex* set, int n, std::vector<int>& history, StrategyTree& out) {
  if (n == 0 || (named() && n == 1)) return StrategyTree::NO_NODE;
  return extract_guessing(set, n, first_best_guess(set, n, history), history, out);
}

int SetSearch::first_best_guess(const CodeIndex* set, int n, std::vector<int>& history) {
  if (fewest_at_last_ && limited() && n >= 2) {
    int guess = -1;
    secrets_at_last(set, n, history, &guess);
    return guess;
  }
  if (n <= 2) return set[0];
  const int least = solve(set, n, UNBOUNDED, scanner_.bounds().max_parts(), history, nullptr);
  int parts_limit = 0;
  const std::vector<int> ordered = ordered_guesses(set, n, history, parts_limit);
  std::vector<CodeIndex> room(n);
  for (const int g : ordered) {
    if (guess_cost(set, n, g, least + 1, parts_limit, history, room.data()) == least) return g;
  }
  throw std::logic_error("no guess reaches the least cost the search found");
}

// Of the strategies of least total, the fewest secrets at the last guess:
// each part of a strategy of least total is at its own least cost, so the
// fewest for the set is the fewest, over the guesses reaching its least
// cost, of the sum over their parts.
int SetSearch::secrets_at_last(const CodeIndex* set, int n, std::vector<int>& history, int* guess) {
  const int left = guesses_left(history.size());
  if (n == 0) return 0;
  if (n == 1) {
    if (guess != nullptr) *guess = set[0];
    // Named, the one code left is done; guessed, it takes one guess more.
    return (named() ? left == 0 : left == 1) ? 1 : 0;
  }
  const SetKey key = key_at(set, n, history.size());
  if (const auto found = at_last_.find(key); found != at_last_.end()) {
    if (guess != nullptr) *guess = found->second.second;
    return found->second.first;
  }
  const int least = solve(set, n, UNBOUNDED, scanner_.bounds().max_parts(), history, nullptr);
  if (least >= BEYOND_LIMIT) throw std::logic_error("no strategy keeps the limit here");
  int parts_limit = 0;
  const std::vector<int> ordered = ordered_guesses(set, n, history, parts_limit);
  std::vector<CodeIndex> room(static_cast<std::size_t>(n));
  std::vector<CodeIndex> parts(static_cast<std::size_t>(n));
  int fewest = -1;
  int fewest_guess = -1;
  for (const int g : ordered) {
    if (guess_cost(set, n, g, least + 1, parts_limit, history, room.data()) != least) continue;
    std::array<int, MAX_ANSWER_CLASSES + 1> start{};
    split(g, set, n, parts.data(), start);
    int count = 0;
    const HistoryPush push(history, g);
    for (int a = 0; a < classes_; ++a) {
      const int size = start[a + 1] - start[a];
      if (size == 0) continue;
      if (!named() && a == exact_) {
        count += left == 1 ? 1 : 0;  // found by this guess
      } else {
        count += secrets_at_last(parts.data() + start[a], size, history);
      }
    }
    if (fewest < 0 || count < fewest) {
      fewest = count;
      fewest_guess = g;
    }
  }
  if (fewest_guess < 0) throw std::logic_error("no guess reaches the least cost the search found");
  at_last_[key] = {fewest, fewest_guess};
  if (guess != nullptr) *guess = fewest_guess;
  return fewest;
}

std::int32_t SetSearch::extract_guessing(const CodeIndex* set, int n, int g, std::vector<int>& history,
                                        StrategyTree& out) {
  const std::int32_t index = out.add(game_.code(g));
  std::vector<CodeIndex> parts(n);
  std::array<int, MAX_ANSWER_CLASSES + 1> start{};
  split(g, set, n, parts.data(), start);
  history.push_back(g);
  for (int a = 0; a < classes_; ++a) {
    const int size = start[a + 1] - start[a];
    if (size == 0 || (!named() && a == exact_)) continue;
    const std::int32_t child = extract(parts.data() + start[a], size, history, out);
    out.nodes[index].next[game_.score(static_cast<AnswerClass>(a))] = child;
  }
  history.pop_back();
  return index;
}

}  // namespace abguess
