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
