// What a limit on guesses adds to the search: which sets can still be
// finished within the guesses left, and what the last guesses cost.
//
// Whether a set finishes within d guesses is a question of its own, far
// cheaper than its cost: the first guess whose every part finishes within
// d - 1 settles it, and a part too large for what d - 1 guesses can split
// rules a guess out at once.  The cost search asks it of every part before
// costing a guess, so a guess past the limit is dropped before any of its
// parts is searched.
#include <algorithm>
#include <array>
#include <memory>
#include <tuple>
#include <vector>

#include "search/set_search.h"

namespace abguess {

namespace {

// The set's own codes tried before every guess is weighed: enough to
// settle most sets that finish with room to spare, few enough that a set
// that does not finish wastes little on them.
constexpr std::size_t OWN_CODES_TRIED_FIRST = 2;

// Sizes past any game taken: capacities are capped here.
constexpr std::int64_t CAPACITY_CAP = std::int64_t{1} << 40;

// A guess weighed for finishing a set within a limit.
struct Reaching {
  int largest;   // the largest part it leaves that still needs a guess
  bool outside;  // not a code of the set: it cannot be answered exactly
  int spread;    // sum of squared part sizes
  int guess;
  bool operator<(const Reaching& other) const {
    return std::tie(largest, outside, spread, guess) < std::tie(other.largest, other.outside, other.spread, other.guess);
  }
};

}  // namespace

void SetSearch::set_max_guesses(std::optional<int> limit) {
  max_guesses_ = limit;
  // Costs remembered under one limit are not costs under another.
  memory_.clear();
  reach_.clear();
  at_last_.clear();
}

// Guessed: the guess itself may be the secret, and each other answer's
// codes need finishing within one guess fewer.  Named: a code alone in its
// part is done, so every part counts.
std::int64_t SetSearch::within_capacity(int guesses, int parts_limit) const {
  const std::int64_t parts = parts_limit;
  std::int64_t capacity = named() ? 1 : 0;
  for (int d = 1; d <= guesses && capacity < CAPACITY_CAP; ++d) {
    capacity = named() ? parts * capacity : 1 + (parts - 1) * capacity;
  }
  return std::min(capacity, CAPACITY_CAP);
}

bool SetSearch::finishes_within(const CodeIndex* set, int n, int guesses, std::vector<int>& history) {
  return finishes_within(set, n, guesses, max_parts(), history);
}

bool SetSearch::finishes_within(const CodeIndex* set, int n, int guesses, int parts_limit, std::vector<int>& history) {
  if (n == 0 || (named() && n == 1)) return true;
  if (guesses <= 0) return false;
  // Each of the set's codes guessed in turn finishes it.
  if (n <= (named() ? guesses + 1 : guesses)) return true;
  if (n > within_capacity(guesses, parts_limit)) return false;
  const SetKey key = key_of(set, n);
  if (const auto found = reach_.find(key); found != reach_.end()) {
    if (guesses >= found->second.finishes_within) return true;
    if (guesses <= found->second.fails_within) return false;
  }
  if (deadline_ || stop_ != nullptr) check_deadline();

  if (on_last_split(guesses)) {
    const bool finishes = single_codes_split(set, n, history) >= 0;
    remember_reach(key, guesses, finishes);
    return finishes;
  }
  // Mostly the best few of the set's own codes do it, found by sizing
  // their parts alone: every guess is weighed only when they do not.
  const std::vector<int> own(set, set + n);
  if (any_reaches(set, n, own, guesses, within_capacity(guesses - 1, parts_limit), parts_limit, OWN_CODES_TRIED_FIRST,
                  history)) {
    remember_reach(key, guesses, true);
    return true;
  }
  // Every guess's parts counted at once by the scanner.  No subset of the
  // set is split into more parts than the set is by the guess splitting it
  // most, which bounds what the guesses below can finish; and a guess of p
  // parts leaves one of at least (n - 1) / p codes, which rules most
  // guesses out before their parts are ever sized.
  std::vector<int> every = guesses_to_try(set, n, history, scratch_at(history.size()));
  spend_reach_work(every.size(), n);
  std::vector<SplitSummary>& splits = single_code_splits_;
  scanner_.scan(set, n, max_parts(), every, splits);
  int most_parts = 0;
  for (std::size_t k = 0; k < every.size(); ++k) most_parts = std::max(most_parts, splits[k].parts);
  const int parts_here = std::min(parts_limit, most_parts);
  bool finishes = false;
  if (n <= within_capacity(guesses, parts_here)) {
    const std::int64_t room_below = within_capacity(guesses - 1, parts_here);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < every.size(); ++k) {
      const int parts = splits[k].parts;
      if (parts > 1 && (n - 1 + parts - 1) / parts <= room_below) every[kept++] = every[k];
    }
    every.resize(kept);
    finishes = any_reaches(set, n, every, guesses, room_below, parts_here, every.size(), history);
  }
  remember_reach(key, guesses, finishes);
  return finishes;
}

void SetSearch::spend_reach_work(std::size_t guesses, int n) {
  if (!reach_budget_) return;
  reach_steps_ += guesses * static_cast<std::uint64_t>(n);
  if (reach_steps_ > *reach_budget_) throw SearchInterrupted();
}

int SetSearch::fewest_guesses_bound(int n) const {
  if (n == 0 || (named() && n == 1)) return 0;
  int guesses = 1;
  while (guesses < MOST_GUESSES_LIMIT && n > within_capacity(guesses, max_parts())) ++guesses;
  return guesses;
}

int SetSearch::reaching_guess(const CodeIndex* set, int n, int guesses, std::vector<int>& history) {
  if (guesses <= 0 || !finishes_within(set, n, guesses, history)) return -1;
  std::vector<int> candidates(set, set + n);
  std::sort(candidates.begin(), candidates.end());
  std::vector<int> others = guesses_to_try(set, n, history, scratch_at(history.size()));
  std::sort(others.begin(), others.end());
  for (const int g : others) {
    if (!std::binary_search(candidates.begin(), candidates.begin() + n, g)) candidates.push_back(g);
  }
  std::vector<CodeIndex> room(static_cast<std::size_t>(n));
  for (const int g : candidates) {
    std::array<int, MAX_ANSWER_CLASSES + 1> start{};
    split(g, set, n, room.data(), start);
    // A guess that leaves the set whole still to finish gets nowhere.
    bool whole = false;
    for (int a = 0; a < classes_; ++a) whole = whole || (start[a + 1] - start[a] == n && (named() || a != exact_));
    if (whole) continue;
    const HistoryPush push(history, g);
    if (parts_finish_within(room.data(), start, guesses - 1, max_parts(), history)) return g;
  }
  return -1;
}

void SetSearch::remember_reach(const SetKey& key, int guesses, bool finishes) {
  Reach& reach = reach_[key];
  if (finishes) {
    reach.finishes_within = std::min(reach.finishes_within, guesses);
  } else {
    reach.fails_within = std::max(reach.fails_within, guesses);
  }
}

// The set's own codes first, one by one: there are few, and a guessed one
// may be the secret.  Then every other code weighed at once by the
// scanner, which counts the parts of every guess far faster than one
// guess at a time: a guess leaves every code alone exactly when it makes
// as many parts as there are codes.
int SetSearch::single_codes_split(const CodeIndex* set, int n, const std::vector<int>& history) {
  if (n > max_parts()) return -1;
  for (int i = 0; i < n; ++i) {
    if (splits_into_single_codes(set[i], set, n)) return set[i];
  }
  const std::vector<int>& candidates = guesses_to_try(set, n, history, scratch_at(history.size()));
  spend_reach_work(candidates.size(), n);
  std::vector<SplitSummary>& splits = single_code_splits_;
  scanner_.scan(set, n, max_parts(), candidates, splits);
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (splits[k].parts == n) return candidates[k];
  }
  return -1;
}

bool SetSearch::splits_into_single_codes(int g, const CodeIndex* set, int n) {
  AnswerClass* answers = answer_scratch_.data();
  rows_.answers_to(g, set, n, answers);
  std::array<bool, MAX_ANSWER_CLASSES> seen{};
  for (int i = 0; i < n; ++i) {
    if (seen[answers[i]]) return false;
    seen[answers[i]] = true;
  }
  return true;
}

// Weighs `candidates` by the largest part each leaves, drops those leaving
// a part too large for the guesses after them, and tries the rest in that
// order, at most `most_tried` of them; true when one finishes every part.
bool SetSearch::any_reaches(const CodeIndex* set, int n, const std::vector<int>& candidates, int guesses,
                            std::int64_t room_below, int parts_below, std::size_t most_tried,
                            std::vector<int>& history) {
  spend_reach_work(candidates.size(), n);
  std::vector<Reaching> order;
  {
    std::vector<std::uint8_t>& in_set = in_set_marks_;
    in_set.resize(static_cast<std::size_t>(game_.size()));
    for (int i = 0; i < n; ++i) in_set[set[i]] = 1;
    AnswerClass* answers = answer_scratch_.data();
    for (const int g : candidates) {
      rows_.answers_to(g, set, n, answers);
      std::array<int, MAX_ANSWER_CLASSES> sizes{};
      for (int i = 0; i < n; ++i) ++sizes[answers[i]];
      int largest = 0;
      int parts = 0;
      int spread = 0;
      for (int a = 0; a < classes_; ++a) {
        if (sizes[a] == 0) continue;
        ++parts;
        spread += sizes[a] * sizes[a];
        if (named() || a != exact_) largest = std::max(largest, sizes[a]);
      }
      if (parts <= 1 || largest > room_below) continue;
      order.push_back({largest, in_set[g] == 0, spread, g});
    }
    for (int i = 0; i < n; ++i) in_set[set[i]] = 0;
  }
  if (order.size() > most_tried) {
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(most_tried), order.end());
    order.resize(most_tried);
  } else {
    std::sort(order.begin(), order.end());
  }

  const std::size_t depth = history.size();
  // One room per depth, each its own allocation: the search below adds
  // rooms while this one is in use.
  while (within_rooms_.size() <= depth) within_rooms_.push_back(std::make_unique<std::vector<CodeIndex>>());
  std::vector<CodeIndex>& room = *within_rooms_[depth];
  room.resize(static_cast<std::size_t>(n));
  for (const Reaching& candidate : order) {
    std::array<int, MAX_ANSWER_CLASSES + 1> start{};
    split(candidate.guess, set, n, room.data(), start);
    const HistoryPush push(history, candidate.guess);
    if (parts_finish_within(room.data(), start, guesses - 1, parts_below, history)) return true;
  }
  return false;
}

bool SetSearch::parts_finish_within(const CodeIndex* parts, const std::array<int, MAX_ANSWER_CLASSES + 1>& start,
                                    int guesses, int parts_limit, std::vector<int>& history) {
  // The largest part is the likeliest to fail: it goes first.
  std::array<int, MAX_ANSWER_CLASSES> by_size{};
  int open = 0;
  for (int a = 0; a < classes_; ++a) {
    if (start[a + 1] > start[a] && (named() || a != exact_)) by_size[open++] = a;
  }
  std::sort(by_size.begin(), by_size.begin() + open,
            [&start](int x, int y) { return start[x + 1] - start[x] > start[y + 1] - start[y]; });
  // The parts live in a room the search below reuses: each is copied out.
  std::vector<CodeIndex> part;
  for (int i = 0; i < open; ++i) {
    const int a = by_size[i];
    part.assign(parts + start[a], parts + start[a + 1]);
    if (!finishes_within(part.data(), static_cast<int>(part.size()), guesses, parts_limit, history)) return false;
  }
  return true;
}

// With the guesses left, the next guess must leave every code alone in its
// part.  Guessed: one of the set's own codes is guessed then and saves a
// guess; Named: every such guess costs the same.
int SetSearch::last_split_cost(const CodeIndex* set, int n, const std::vector<int>& history, int* best_guess) {
  const int g = single_codes_split(set, n, history);
  if (g < 0) return BEYOND_LIMIT;
  if (best_guess != nullptr) *best_guess = g;
  if (named()) return n;
  const bool own = std::find(set, set + n, g) != set + n;
  return own ? 2 * n - 1 : 2 * n;
}

}  // namespace abguess
