#include "search/quick_strategy.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace abguess {

namespace {

// The set's own codes weighed at a node once time is short: spread evenly
// through the set, so that a set of codes alike at the front does not
// leave only poor guesses.
constexpr int OWN_CODES_WEIGHED = 8;

// Sets this small are searched exactly while time lasts: a search of one
// takes milliseconds, and most of what a greedy choice loses, it loses in
// the many small sets near the end of the game.
constexpr int SOLVED_EXACTLY_UP_TO = 48;

}  // namespace

QuickStrategy::QuickStrategy(SetSearch& search, Clock::time_point full_scans_until)
    : search_(search), game_(search.game()), full_scans_until_(full_scans_until) {}

int QuickStrategy::finest_own_code(const CodeIndex* set, int n) const {
  const int tried = std::min(n, OWN_CODES_WEIGHED);
  int best = set[0];
  long long best_spread = -1;
  for (int k = 0; k < tried; ++k) {
    const int g = set[static_cast<long long>(k) * n / tried];
    std::array<int, MAX_ANSWER_CLASSES> sizes{};
    for (int i = 0; i < n; ++i) ++sizes[game_.answer(g, set[i])];
    long long spread = 0;
    for (const int size : sizes) spread += static_cast<long long>(size) * size;
    if (best_spread < 0 || spread < best_spread) {
      best_spread = spread;
      best = g;
    }
  }
  return best;
}

int QuickStrategy::choose(const CodeIndex* set, int n, const std::vector<int>& history) {
  const auto remembered = search_.known(set, n, history);
  if (remembered && remembered->exact && remembered->best_guess >= 0) return remembered->best_guess;
  if (n <= SOLVED_EXACTLY_UP_TO && Clock::now() < full_scans_until_) {
    if (const std::optional<int> g = solved_exactly(set, n, history)) return *g;
  }
  if (Clock::now() < full_scans_until_) {
    try {
      int parts_limit = 0;
      const std::vector<int> ordered = search_.ordered_guesses(set, n, history, parts_limit);
      if (!ordered.empty()) return ordered.front();
    } catch (const SearchInterrupted&) {
      // The search's own deadline ended a long scan: on with the cheap choice.
    }
  }
  // One of the set's own codes always splits it: it alone is answered
  // exactly.
  return finest_own_code(set, n);
}

std::optional<int> QuickStrategy::solved_exactly(const CodeIndex* set, int n, const std::vector<int>& history) {
  const std::optional<Clock::time_point> search_deadline = search_.deadline();
  search_.set_deadline(search_deadline ? std::min(*search_deadline, full_scans_until_) : full_scans_until_);
  std::optional<int> best;
  try {
    std::vector<int> path = history;
    int guess = -1;
    search_.solve(set, n, UNBOUNDED, search_.max_parts(), path, &guess);
    if (guess >= 0) best = guess;
  } catch (const SearchInterrupted&) {
    // Out of time: the greedy choice.
  }
  search_.set_deadline(search_deadline);
  return best;
}

QuickStrategyResult QuickStrategy::of(const CodeIndex* set, int n, std::vector<int>& history, StrategyTree* out) {
  const bool named = search_.objective() == Objective::Named;
  const bool small = n <= 2;
  // Nothing left to decide; or, with no tree to write, a set too small to
  // need a choice.
  if (n == 0 || (named && n == 1) || (small && out == nullptr)) {
    return {search_.small_set_cost(n), n > 0 ? set[0] : -1, search_.small_set_worst(n)};
  }
  const int g = small ? set[0] : choose(set, n, history);
  // Split with answers counted directly: rows of the table are filled only
  // by the scans above, while they have time.
  std::vector<CodeIndex> parts(static_cast<std::size_t>(n));
  std::array<int, MAX_ANSWER_CLASSES + 1> start{};
  for (int i = 0; i < n; ++i) ++start[game_.answer(g, set[i]) + 1];
  for (int a = 0; a < game_.answer_classes(); ++a) start[a + 1] += start[a];
  std::array<int, MAX_ANSWER_CLASSES + 1> fill = start;
  for (int i = 0; i < n; ++i) parts[static_cast<std::size_t>(fill[game_.answer(g, set[i])]++)] = set[i];
  // Only a set that holds a code twice can be left whole by its own code
  // (but for a single code, found by it).
  for (int a = 0; a < game_.answer_classes(); ++a) {
    if (start[a + 1] - start[a] == n && n > 1) throw std::invalid_argument("no guess splits the set: it holds a code twice");
  }
  QuickStrategyResult result{n, g, 0, StrategyTree::NO_NODE};
  if (out != nullptr) result.node = out->add(game_.code(g));
  int deepest = 0;
  history.push_back(g);
  for (int a = 0; a < game_.answer_classes(); ++a) {
    const int size = start[a + 1] - start[a];
    if (size == 0 || (!named && a == game_.exact_class())) continue;
    const QuickStrategyResult below = of(parts.data() + start[a], size, history, out);
    result.total += below.total;
    deepest = std::max(deepest, below.worst);
    if (out != nullptr) {
      out->nodes[static_cast<std::size_t>(result.node)].next[static_cast<std::size_t>(game_.score(static_cast<AnswerClass>(a)))] = below.node;
    }
  }
  history.pop_back();
  result.worst = 1 + deepest;
  return result;
}

}  // namespace abguess
