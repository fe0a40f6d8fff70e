#include "search/search.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include <utility>

#include "core/parallel.h"
#include "search/answer_table.h"
#include "search/parted_search.h"
#include "search/quick_strategy.h"

namespace abguess {

GuessTally count_guesses(const SearchGame& game, const StrategyTree& strategy, Objective objective) {
  GuessTally count;
  // Named: each (decision, answer) with nothing after it must be reached by
  // one secret alone, or the strategy names a code it cannot tell apart.
  std::map<std::pair<int, int>, int> secrets_at_leaf;
  const int deepest = static_cast<int>(strategy.nodes.size()) + 1;
  for (int secret = 0; secret < game.size(); ++secret) {
    int node = 0;
    int guesses = 0;
    for (;;) {
      if (node < 0 || node >= static_cast<int>(strategy.nodes.size()) || guesses > deepest) {
        throw std::logic_error("the strategy has no decision for a secret it must play");
      }
      const StrategyTree::Node& decision = strategy.nodes[node];
      const int guess = game.index_of_code(decision.guess);
      if (guess < 0) throw std::logic_error("the strategy guesses what is not a code of the game");
      ++guesses;
      const AnswerClass answer = game.answer(guess, secret);
      if (objective == Objective::Guessed && answer == game.exact_class()) break;
      const std::int32_t next = decision.next[game.score(answer)];
      if (next == StrategyTree::NO_NODE) {
        if (objective == Objective::Guessed) throw std::logic_error("the strategy stops before guessing a secret");
        ++secrets_at_leaf[{node, answer}];
        break;
      }
      node = next;
    }
    count.record(guesses);
  }
  for (const auto& [leaf, secrets] : secrets_at_leaf) {
    if (secrets != 1) throw std::logic_error("the strategy names a code while others are still possible");
  }
  return count;
}

std::vector<int> canonical_first_guesses(const SearchGame& game) {
  const HistorySymmetry every_relabelling(game, {});
  std::vector<int> firsts;
  for (int first = 0; first < game.size(); ++first) {
    if (every_relabelling.is_canonical(first)) firsts.push_back(first);
  }
  return firsts;
}

SearchReport search_optimal(const SearchGame& game, Objective objective, int first, const SearchOptions& options) {
  PartedSearch search(game, objective, first, options);
  SearchReport report = search.run();
  // The parts that need no search are never counted as solved: done is all.
  if (options.progress) options.progress(1.0);
  return report;
}

namespace {

// Of the time a first guess gets, the part its fallback strategy may take:
// at five positions most of the best total found comes from it, as the
// largest parts are rarely solved in time.
constexpr int FALLBACK_SHARE = 2;

// First guesses by the codes their answers leave on average, fewest first;
// equal ones keep their order.
void order_by_split(const SearchGame& game, std::vector<int>& firsts) {
  std::vector<std::pair<std::int64_t, int>> ranked;
  for (const int first : firsts) {
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(game.answer_classes()));
    for (int c = 0; c < game.size(); ++c) ++sizes[static_cast<std::size_t>(game.answer(first, c))];
    std::int64_t squares = 0;
    for (const std::int64_t n : sizes) squares += n * n;
    ranked.emplace_back(squares, first);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (std::size_t k = 0; k < ranked.size(); ++k) firsts[k] = ranked[k].second;
}

}  // namespace

namespace {

std::vector<CodeIndex> every_code_of(const SearchGame& game) {
  std::vector<CodeIndex> codes(static_cast<std::size_t>(game.size()));
  for (int c = 0; c < game.size(); ++c) codes[static_cast<std::size_t>(c)] = static_cast<CodeIndex>(c);
  return codes;
}

// The fewest guesses from `fewest` on that surely finish the whole game;
// nothing when even MOST_GUESSES_LIMIT is too few.  What one count proves
// of a set is remembered for the next: each starts from what the last
// one found.
std::optional<int> fewest_sure_guesses_from(const SearchGame& game, Objective objective, int fewest,
                                            std::optional<std::chrono::steady_clock::time_point> deadline,
                                            const std::atomic<bool>* stop) {
  SetSearch search(game, objective);
  search.set_deadline(deadline);
  search.set_stop(stop);
  std::vector<CodeIndex> every_code = every_code_of(game);
  std::vector<int> history;
  for (int guesses = fewest; guesses <= MOST_GUESSES_LIMIT; ++guesses) {
    if (search.finishes_within(every_code.data(), game.size(), guesses, history)) return guesses;
  }
  return std::nullopt;
}

SearchReport search_every_first(const SearchGame& game, Objective objective, const SearchOptions& options);

}  // namespace

// Under a limit: none may hold at all, which is settled first and quickly;
// else the least total with no limit is often within it already, and no
// strategy within the limit costs less: that search, far faster than one
// weighing the limit at every set, comes next, and the limit is searched
// only when that strategy breaks it.
SearchReport search_optimal(const SearchGame& game, Objective objective, const SearchOptions& options) {
  if (!options.max_guesses) return search_every_first(game, objective, options);
  const std::optional<int> fewest =
      fewest_sure_guesses_from(game, objective, *options.max_guesses, options.deadline, options.stop);
  if (fewest != options.max_guesses) {
    SearchReport beyond;
    beyond.within_limit = false;
    beyond.fewest_guesses = fewest;
    return beyond;
  }
  SearchOptions free = options;
  free.max_guesses.reset();
  SearchReport unlimited = search_every_first(game, objective, free);
  if (count_guesses(game, unlimited.strategy, objective).worst() <= *options.max_guesses) return unlimited;
  SearchReport limited = search_every_first(game, objective, options);
  limited.positions += unlimited.positions;
  // The least total with no limit bounds the least within it too.
  if (limited.within_limit) limited.lower_bound = std::max(limited.lower_bound, unlimited.lower_bound);
  return limited;
}

namespace {

SearchReport search_every_first(const SearchGame& game, Objective objective, const SearchOptions& options) {
  // Each first guess's searches read the same rows: the table they share
  // is kept from the first to the last.
  const std::shared_ptr<AnswerTable> rows_for_every_first =
      AnswerTable::fits(game) ? AnswerTable::of(game) : nullptr;
  std::vector<int> firsts = canonical_first_guesses(game);
  std::optional<SearchReport> best;
  std::optional<SearchReport> beyond_limit;
  std::uint64_t positions = 0;
  std::int64_t lower_bound = std::numeric_limits<std::int64_t>::max();
  // Under a deadline the most promising first guesses come first, by the
  // codes their answers leave on average, and each gets half the time left
  // (the last all of it), so the time goes where the best total likely is
  // and every first guess is still costed and bounded.
  const bool shared_out = options.deadline && options.spend_time_on_best_found;
  if (shared_out) order_by_split(game, firsts);
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    // One bar for the whole search: each first guess its share of it.
    SearchOptions each = options;
    if (options.progress) {
      const double done = static_cast<double>(k);
      const double shares = static_cast<double>(firsts.size());
      each.progress = [&options, done, shares](double share) { options.progress((done + share) / shares); };
    }
    if (shared_out) {
      const auto now = std::chrono::steady_clock::now();
      const auto left = std::max(options.deadline->time_since_epoch() - now.time_since_epoch(),
                                 std::chrono::steady_clock::duration::zero());
      const auto share = k + 1 == firsts.size() ? left : left / 2;
      // The strategy for what is left unsolved is built within the share too.
      each.fallback_time = std::max<std::chrono::steady_clock::duration>(options.fallback_time, share / FALLBACK_SHARE);
      each.deadline = now + std::max(share - each.fallback_time, std::chrono::steady_clock::duration::zero());
    }
    SearchReport report = search_optimal(game, objective, firsts[k], each);
    if (!report.within_limit) {
      // No strategy starting so keeps the limit: it bounds nothing.
      beyond_limit = std::move(report);
      continue;
    }
    positions += report.positions;
    lower_bound = std::min(lower_bound, report.lower_bound);
    if (options.first_done) options.first_done(firsts[k], report);
    if (!best || report.total < best->total) best = std::move(report);
  }
  if (!best) return *beyond_limit;
  best->lower_bound = lower_bound;
  best->positions = positions;
  return *best;
}

}  // namespace

std::optional<int> least_worst_case(const SearchGame& game, Objective objective,
                                    std::optional<std::chrono::steady_clock::time_point> deadline,
                                    const std::atomic<bool>* stop) {
  return fewest_sure_guesses_from(game, objective, 1, deadline, stop);
}

}  // namespace abguess
