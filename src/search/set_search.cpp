#include "search/set_search.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_set>
#include <utility>

namespace abguess {

namespace {

// Guesses sorted best first before any is searched; more as needed.
constexpr std::size_t FIRST_SORTED_BLOCK = 16;

// Guesses in the lists of guesses worth weighing kept for reuse, at most:
// 4 MB.  Counted by guesses, not lists: deep in a search a list holds
// nearly every code, and 2048 such lists, once the limit, grew a long
// session by tens of megabytes.
constexpr std::size_t CANONICAL_GUESSES_KEPT = std::size_t{1} << 20;

// Histories up to this long let guesses answered alike swap places.
constexpr std::size_t SWAPPED_HISTORY_DEPTH = 3;

// The key of the lists made from every code, where a history's guesses
// and answers would be: no entry of a history has this value.
constexpr std::uint32_t EVERY_CODE_KEY = std::uint32_t{1} << 30;

// Sets this small are first tried with their own codes as guesses.
constexpr int SETTLED_BY_CANDIDATES = 2 * MAX_ANSWER_CLASSES;

std::uint64_t mix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A guess weighed at a node before it is searched.
struct Weighed {
  int lower;     // |S| plus each part's size bound
  int spread;    // sum of squared part sizes: smaller splits finer
  int guess;
  bool operator<(const Weighed& other) const {
    if (lower != other.lower) return lower < other.lower;
    if (spread != other.spread) return spread < other.spread;
    return guess < other.guess;
  }
};

}  // namespace

// Working lists of one node, kept per depth so a node allocates nothing.
struct SetSearch::Scratch {
  std::vector<int> guesses;
  std::vector<int> guesses_history;  // the history `guesses` was made for
  std::vector<int> guesses_answers;  // and the answers the set gives it
  std::uint32_t guesses_interchangeable = 0;  // and the symbols it lacks
  bool guesses_valid = false;
  std::vector<int> answers_now;  // room for the answers of the node asking
  std::vector<SplitSummary> splits;  // one per guess
  std::vector<Weighed> order;
};

SetSearch::SetSearch(const SearchGame& game, Objective objective)
    : game_(game), objective_(objective), rows_(game), scanner_(rows_, objective), code_keys_(game.size()),
      classes_(game.answer_classes()), exact_(game.exact_class()) {
  // A set's key is the sum of its codes' random keys: the same set gives
  // the same key in every search, whatever the order of its codes.
  for (int c = 0; c < game.size(); ++c) {
    code_keys_[c] = SetKey{mix64(2 * static_cast<std::uint64_t>(c) + 1), mix64(~static_cast<std::uint64_t>(c) * 3)};
  }
  // Keys told apart by the guesses left, for sets remembered under a limit.
  for (int left = 0; left <= MOST_GUESSES_LIMIT; ++left) {
    const auto seed = static_cast<std::uint64_t>(left) + 0x51ED270B2B1A7C3Dull;
    guesses_left_keys_.push_back(SetKey{mix64(seed), mix64(seed * 7 + 1)});
  }
  code_symbols_.resize(static_cast<std::size_t>(game.size()));
  for (int c = 0; c < game.size(); ++c) {
    for (int p = 0; p < game.positions(); ++p) code_symbols_[c] |= std::uint32_t{1} << game.symbols_of(c)[p];
  }
  std::size_t written_alike = 1;
  for (int p = 0; p < game.positions(); ++p) written_alike *= static_cast<std::size_t>(game.symbols() + 1);
  alike_marks_.assign(written_alike, 0);
  arena_.resize(static_cast<std::size_t>(game.size()) * 16);
  answer_scratch_.resize(static_cast<std::size_t>(game.size()));
  scanner_.set_interruption([this] { check_deadline(); });
}

SetSearch::~SetSearch() = default;

SetKey SetSearch::key_of(const CodeIndex* set, int n) const {
  SetKey key{0, 0};
  for (int i = 0; i < n; ++i) {
    key.first += code_keys_[set[i]].first;
    key.second += code_keys_[set[i]].second;
  }
  return key;
}

SetKey SetSearch::key_at(SetKey key, std::size_t guesses_made) const {
  if (!limited()) return key;
  const int left = std::clamp(guesses_left(guesses_made), 0, MOST_GUESSES_LIMIT);
  key.first += guesses_left_keys_[static_cast<std::size_t>(left)].first;
  key.second += guesses_left_keys_[static_cast<std::size_t>(left)].second;
  return key;
}

SetKey SetSearch::key_at(const CodeIndex* set, int n, std::size_t guesses_made) const {
  return key_at(key_of(set, n), guesses_made);
}

SetSearch::Scratch& SetSearch::scratch_at(std::size_t depth) {
  while (scratch_.size() <= depth) scratch_.push_back(std::make_unique<Scratch>());
  return *scratch_[depth];
}

// The guesses worth weighing at a node: one of each set of guesses that a
// relabelling keeping the set maps onto each other.  Such a relabelling maps
// the history's guesses onto guesses with the same answer, since every code
// of the set gives each history guess the same answer.  The list is kept
// for the next node with the same history and answers.
//
// A symbol that no code of the set holds adds nothing to any answer, so
// two guesses that differ only in which such symbols they hold split the
// set alike: only the first of them is kept.  Deep in a search of five
// positions and ten symbols, sets lack three symbols on average, which
// leaves about a third of the guesses.
const std::vector<int>& SetSearch::guesses_to_try(const CodeIndex* set, int n, const std::vector<int>& history,
                                                  Scratch& scratch) const {
  std::vector<int>& answers = scratch.answers_now;
  answers.clear();
  for (std::size_t i = 0; i < history.size(); ++i) {
    // Deep in a search the sets are small and the swaps rarely pay for the
    // time it takes to test every guess against them: there each guess
    // keeps its own answer, and only the relabellings keeping each count.
    const bool swaps_pay = history.size() <= SWAPPED_HISTORY_DEPTH;
    answers.push_back(swaps_pay ? game_.answer(history[i], set[0]) : MAX_ANSWER_CLASSES + static_cast<int>(i));
  }
  const std::uint32_t interchangeable = interchangeable_symbols(set, n);
  if (scratch.guesses_valid && scratch.guesses_history == history && scratch.guesses_answers == answers &&
      scratch.guesses_interchangeable == interchangeable) {
    return scratch.guesses;
  }
  // The list depends only on which guesses got which answers, in any
  // order, and on the symbols the set lacks: many nodes of a search share
  // it, so it is worked out once.  The list before the guesses alike are
  // dropped is kept as well, for sets lacking other symbols.
  std::vector<std::uint32_t> key;
  for (std::size_t i = 0; i < history.size(); ++i) {
    key.push_back(static_cast<std::uint32_t>(history[i]) << 8 | static_cast<std::uint32_t>(answers[i]));
  }
  std::sort(key.begin(), key.end());
  const bool every_code = guesses_after(key, history, answers, scratch.guesses);
  if (interchangeable != 0) {
    // Deep in a search most histories keep every code, and share one list
    // for each set of symbols lacking.  The entry for the symbols comes
    // after the history's, which never have the top bit set.
    if (every_code) key.assign(1, EVERY_CODE_KEY);
    key.push_back(std::uint32_t{1} << 31 | interchangeable);
    if (const auto known = canonical_guesses_.find(key); known != canonical_guesses_.end()) {
      scratch.guesses = known->second;
    } else {
      drop_alike(scratch.guesses, interchangeable);
      keep_guesses(std::move(key), scratch.guesses);
    }
  }
  scratch.guesses_history = history;
  scratch.guesses_answers = answers;
  scratch.guesses_interchangeable = interchangeable;
  scratch.guesses_valid = true;
  return scratch.guesses;
}

// A history no relabelling keeps but the identity, with no symbols free,
// keeps every code: kept as an empty list, which no other history has (one
// code at least is the least of its kind), and told to the caller.
bool SetSearch::guesses_after(const std::vector<std::uint32_t>& key, const std::vector<int>& history,
                              const std::vector<int>& answers, std::vector<int>& out) const {
  const auto fill_every_code = [&] {
    out.resize(static_cast<std::size_t>(game_.size()));
    std::iota(out.begin(), out.end(), 0);
    return true;
  };
  if (const auto known = canonical_guesses_.find(key); known != canonical_guesses_.end()) {
    if (known->second.empty()) return fill_every_code();
    out = known->second;
    return false;
  }
  const HistorySymmetry symmetry(game_, history, answers);
  if (symmetry.trivial()) {
    keep_guesses(key, {});
    return fill_every_code();
  }
  out.clear();
  for (int g = 0; g < game_.size(); ++g) {
    if (symmetry.is_canonical(g)) out.push_back(g);
  }
  keep_guesses(key, out);
  return false;
}

void SetSearch::keep_guesses(std::vector<std::uint32_t> key, const std::vector<int>& guesses) const {
  // An empty list, standing for every code, is counted as one.
  if (canonical_guesses_kept_ + guesses.size() + 1 > CANONICAL_GUESSES_KEPT) {
    canonical_guesses_.clear();
    canonical_guesses_kept_ = 0;
  }
  canonical_guesses_kept_ += guesses.size() + 1;
  canonical_guesses_.emplace(std::move(key), guesses);
}

std::uint32_t SetSearch::interchangeable_symbols(const CodeIndex* set, int n) const {
  const std::uint32_t every = (std::uint32_t{1} << game_.symbols()) - 1;
  std::uint32_t held = 0;
  for (int i = 0; i < n && held != every; ++i) held |= code_symbols_[set[i]];
  const std::uint32_t lacking = every & ~held;
  return std::popcount(lacking) >= 2 ? lacking : 0;
}

void SetSearch::drop_alike(std::vector<int>& guesses, std::uint32_t interchangeable) const {
  if (++alike_pass_ == 0) {
    std::fill(alike_marks_.begin(), alike_marks_.end(), 0);
    alike_pass_ = 1;
  }
  const auto any_of_them = static_cast<std::size_t>(game_.symbols());
  std::size_t kept = 0;
  for (const int g : guesses) {
    std::size_t written = 0;
    for (int p = 0; p < game_.positions(); ++p) {
      const std::size_t symbol = game_.symbols_of(g)[p];
      written = written * (any_of_them + 1) + ((interchangeable >> symbol & 1) != 0 ? any_of_them : symbol);
    }
    if (alike_marks_[written] == alike_pass_) continue;
    alike_marks_[written] = alike_pass_;
    guesses[kept++] = g;
  }
  guesses.resize(kept);
}

CodeIndex* SetSearch::allocate(int n) {
  if (arena_top_ + n > arena_.size()) throw std::length_error("search arena exhausted");
  CodeIndex* block = arena_.data() + arena_top_;
  arena_top_ += n;
  return block;
}

bool SetSearch::time_is_up() const {
  return (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) || (deadline_ && Clock::now() >= *deadline_);
}

void SetSearch::check_deadline() const {
  if (time_is_up()) throw SearchInterrupted();
}

std::optional<Known> SetSearch::known(const CodeIndex* set, int n, const std::vector<int>& history) const {
  return memory_.find(key_at(set, n, history.size()));
}

void SetSearch::split(int g, const CodeIndex* set, int n, CodeIndex* out,
                     std::array<int, MAX_ANSWER_CLASSES + 1>& part_start) {
  AnswerClass* answers = answer_scratch_.data();
  rows_.answers_to(g, set, n, answers);
  std::array<int, MAX_ANSWER_CLASSES + 1> fill{};
  for (int i = 0; i < n; ++i) ++fill[answers[i] + 1];
  for (int a = 0; a < classes_; ++a) fill[a + 1] += fill[a];
  part_start = fill;
  for (int i = 0; i < n; ++i) out[fill[answers[i]]++] = set[i];
}

// Two guesses that split the set into the same parts cost the same, whatever
// the answers are called.  Named: where the guess itself falls is no matter
// either; Guessed: it is, since naming a candidate saves a guess.
std::uint64_t SetSearch::partition_hash(int g, const CodeIndex* set, int n) {
  std::array<std::uint8_t, MAX_ANSWER_CLASSES> label{};
  AnswerClass* answers = answer_scratch_.data();
  rows_.answers_to(g, set, n, answers);
  std::uint8_t next_label = 1;
  std::uint64_t hash = named() ? 0 : mix64(game_.answer(g, g) == exact_ ? 1 : 2);
  for (int i = 0; i < n; ++i) {
    std::uint8_t& l = label[answers[i]];
    if (l == 0) l = next_label++;
    if (!named() && set[i] == g) l = 0xFF;  // the guess's own part is a singleton, marked
    hash = mix64(hash ^ l);
  }
  return hash;
}

// What one node of the search has found out so far.
struct SetSearch::Node {
  const CodeIndex* set;
  int n;
  int beta;
  int parts_limit;
  SetKey key;
  int floor = 0;                 // proven: the set costs at least this
  int best_settled = UNBOUNDED;  // least cost of a guess whose parts need no search
  int best_settled_guess = -1;
  int proven_floor = UNBOUNDED;  // least lower bound among the guesses that failed

  // A guess whose parts all need no search, and that costs no more than
  // the floor, is the best there is.
  void consider_settled(const SplitSummary& split, int g) {
    if (split.parts > 1 && split.settled_cost != SplitSummary::UNSETTLED && split.settled_cost < best_settled) {
      best_settled = split.settled_cost;
      best_settled_guess = g;
    }
  }
  bool settled_at_floor() const { return best_settled <= floor; }
};

namespace {

// Gives a node's room in the arena back however the node ends, an
// interrupted search included.
class ArenaScope {
 public:
  explicit ArenaScope(std::size_t& top) : top_(top), mark_(top) {}
  ~ArenaScope() { top_ = mark_; }
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  std::size_t& top_;
  std::size_t mark_;
};

// Mostly only the first few guesses are searched before the bounds cut the
// rest off: they are sorted a block at a time, as far as the loop gets.
void sort_as_far_as(std::vector<Weighed>& order, std::size_t& sorted_end, std::size_t needed) {
  if (needed <= sorted_end) return;
  const std::size_t block_end = std::min(order.size(), std::max(needed, 4 * sorted_end + FIRST_SORTED_BLOCK));
  std::partial_sort(order.begin() + static_cast<std::ptrdiff_t>(sorted_end),
                    order.begin() + static_cast<std::ptrdiff_t>(block_end), order.end());
  sorted_end = block_end;
}

}  // namespace

void SetSearch::remember_solved(const CodeIndex* set, int n, const std::vector<int>& history, int cost, int guess) {
  memory_.remember(key_at(set, n, history.size()), n, Known{cost, true, guess});
}

void SetSearch::absorb(SetSearch& other) {
  memory_.absorb(other.memory_);
  other.memory_.clear();
}

int SetSearch::remember_exact(const Node& node, int cost, int guess, int* best_guess) {
  memory_.remember(node.key, node.n, Known{cost, true, guess});
  if (best_guess != nullptr) *best_guess = guess;
  return cost;
}

int SetSearch::remember_lower(const Node& node, int lower) {
  memory_.remember(node.key, node.n, Known{lower, false, -1});
  return lower;
}

// What memory says of the node: the answer itself, when it is exact or
// already reaches beta; else it raises the node's floor.
std::optional<int> SetSearch::recall(Node& node, int* best_guess) const {
  const std::optional<Known> remembered = memory_.find(node.key);
  if (!remembered) return std::nullopt;
  if (remembered->exact || remembered->value >= node.beta) {
    if (remembered->exact && best_guess != nullptr) *best_guess = remembered->best_guess;
    return remembered->value;
  }
  node.floor = remembered->value;
  return std::nullopt;
}

// Small sets mostly end here, with one of their own codes, before every
// guess is weighed.  The set's own codes are counted one by one; every
// other code gets no exact answer, so it splits the set into one part
// fewer at most, and the best such split bounds them all.  The least of
// these bounds is a floor for the set: often one of its own codes reaches
// it, and often it reaches the budget, with no other guess weighed.  True
// when the node is settled.
bool SetSearch::settle_by_candidates(Node& node) {
  int candidates_floor = UNBOUNDED;
  for (int i = 0; i < node.n; ++i) {
    const SplitSummary split = scanner_.summarise(node.set[i], node.set, node.n, node.parts_limit);
    node.consider_settled(split, node.set[i]);
    if (node.settled_at_floor()) return true;
    candidates_floor = std::min(candidates_floor, split.lower);
  }
  const int others_floor = scanner_.bounds().outside(node.n, node.parts_limit);
  node.floor = std::max(node.floor, std::min(candidates_floor, others_floor));
  return node.settled_at_floor();
}

// Weighs every guess that is not a relabelling of another by its split,
// keeping in `order` those whose bound is below beta; returns the parts
// limit for the sets below.
int SetSearch::weigh_guesses(Node& node, const std::vector<int>& history, Scratch& scratch) {
  const std::vector<int>& guesses = guesses_to_try(node.set, node.n, history, scratch);
  const int most_parts = scanner_.scan(node.set, node.n, node.parts_limit, guesses, scratch.splits);
  // Named: no guess splits the set into single codes, so some part holds two.
  if (named() && most_parts < node.n) node.floor = std::max(node.floor, node.n + 2);
  std::vector<Weighed>& order = scratch.order;
  order.clear();
  for (std::size_t i = 0; i < guesses.size(); ++i) {
    const SplitSummary& split = scratch.splits[i];
    if (split.lower >= node.beta) {
      node.proven_floor = std::min(node.proven_floor, split.lower);
      continue;
    }
    if (split.parts <= 1) continue;  // a guess that splits nothing is wasted
    node.consider_settled(split, guesses[i]);
    order.push_back({split.lower, split.spread, guesses[i]});
  }
  return std::min(node.parts_limit, most_parts);
}

// Searches the weighed guesses best first under a budget that tightens as
// better ones are found; returns the best cost below beta and its guess in
// *chosen, or beta with *chosen = -1 when none is below it.
int SetSearch::search_guesses(Node& node, Scratch& scratch, int child_parts_limit, std::vector<int>& history,
                              int* chosen) {
  std::vector<Weighed>& order = scratch.order;
  int best = node.beta;
  *chosen = -1;
  std::size_t sorted_end = 0;
  std::unordered_set<std::uint64_t> splits_tried;
  const ArenaScope scope(arena_top_);
  CodeIndex* parts = allocate(node.n);
  for (std::size_t i = 0; i < order.size(); ++i) {
    sort_as_far_as(order, sorted_end, i + 1);
    const Weighed& candidate = order[i];
    if (candidate.lower >= best) {
      node.proven_floor = std::min(node.proven_floor, candidate.lower);
      break;  // every guess after it is bounded at least as high
    }
    if (!splits_tried.insert(partition_hash(candidate.guess, node.set, node.n)).second) continue;
    const int total = guess_cost(node.set, node.n, candidate.guess, best, child_parts_limit, history, parts);
    if (total < best) {
      best = total;
      *chosen = candidate.guess;
    } else {
      node.proven_floor = std::min(node.proven_floor, total);
    }
  }
  return best;
}

int SetSearch::solve(const CodeIndex* set, int n, int beta, int parts_limit, std::vector<int>& history,
                    int* best_guess) {
  if (limited()) {
    // Only strategies within the limit count: past it is no cost at all.
    beta = std::min(beta, BEYOND_LIMIT);
    const int left = guesses_left(history.size());
    if (!finishes_within(set, n, left, history)) return BEYOND_LIMIT;
    if (n > 2 && on_last_split(left)) return last_split_cost(set, n, history, best_guess);
  }
  if (n <= 2) {
    if (best_guess != nullptr && n > 0) *best_guess = set[0];
    return small_set_cost(n);
  }
  Node node{set, n, beta, parts_limit, key_at(set, n, history.size())};
  if (const std::optional<int> remembered = recall(node, best_guess)) return *remembered;
  // Nothing can cost less than the size bound: when even that reaches beta,
  // the set needs no look at all.
  node.floor = std::max(node.floor, scanner_.bounds().of(n, parts_limit));
  if (node.floor >= beta) return node.floor;
  ++positions_;
  if (deadline_ || stop_ != nullptr) check_deadline();

  const auto settle = [&]() { return remember_exact(node, node.best_settled, node.best_settled_guess, best_guess); };
  if (n <= SETTLED_BY_CANDIDATES) {
    if (settle_by_candidates(node)) return settle();
    if (node.floor >= beta) return remember_lower(node, node.floor);
  }
  Scratch& scratch = scratch_at(history.size());
  const int child_parts_limit = weigh_guesses(node, history, scratch);
  if (node.settled_at_floor()) return settle();

  const int node_lower = weighed_floor(node, scratch);
  if (node_lower >= beta) return remember_lower(node, node_lower);

  int chosen = -1;
  const int best = search_guesses(node, scratch, child_parts_limit, history, &chosen);
  if (chosen >= 0) return remember_exact(node, best, chosen, best_guess);
  return remember_lower(node, std::max(node_lower, node.proven_floor));
}

// One look at a set, far cheaper than a search: its own codes tried as
// guesses, which settle many small sets exactly, and for a set too large
// for that, every guess weighed by its split, the least of whose bounds is
// a bound for the set.  What it finds is remembered.
int SetSearch::first_look(const CodeIndex* set, int n, int parts_limit, std::vector<int>& history) {
  if (limited()) {
    const int left = guesses_left(history.size());
    if (!finishes_within(set, n, left, history)) return BEYOND_LIMIT;
    if (n > 2 && on_last_split(left)) return last_split_cost(set, n, history, nullptr);
  }
  if (n <= 2) return small_set_cost(n);
  Node node{set, n, UNBOUNDED, parts_limit, key_at(set, n, history.size())};
  if (const std::optional<int> remembered = recall(node, nullptr)) return *remembered;
  // Looked at or searched before: that bound is as good as another look.
  if (node.floor > 0) return node.floor;
  node.floor = scanner_.bounds().of(n, parts_limit);
  ++positions_;
  if (deadline_ || stop_ != nullptr) check_deadline();
  if (n <= SETTLED_BY_CANDIDATES) {
    if (settle_by_candidates(node)) return remember_exact(node, node.best_settled, node.best_settled_guess, nullptr);
    // Weighing every guess would cost about as much as searching a set
    // this small: the search does it if the set is ever searched.
    return remember_lower(node, node.floor);
  }
  Scratch& scratch = scratch_at(history.size());
  weigh_guesses(node, history, scratch);
  if (node.settled_at_floor()) return remember_exact(node, node.best_settled, node.best_settled_guess, nullptr);
  return remember_lower(node, weighed_floor(node, scratch));
}

// The least bound of the guesses not weighed, or of those that were, is
// what a node can claim once every guess is weighed, if none of them wins.
int SetSearch::weighed_floor(const Node& node, const Scratch& scratch) {
  int lower = node.proven_floor;
  for (const Weighed& w : scratch.order) lower = std::min(lower, w.lower);
  return std::max(node.floor, lower);
}

int SetSearch::lower_bound(const CodeIndex* set, int n, const std::vector<int>& history) {
  if (n <= 2) return small_set_cost(n);
  const auto remembered = known(set, n, history);
  if (remembered && remembered->exact) return remembered->value;
  const int plain = std::max(remembered ? remembered->value : 0, scanner_.bounds().of(n, max_parts()));
  // Every guess costs at least |S| plus what is known of each of its parts;
  // the set costs at least the least of these.  Each guess may read a row
  // of the table never read before: past the deadline, what is known of
  // the set itself is the bound.
  Scratch scratch;
  const std::vector<int>& guesses = guesses_to_try(set, n, history, scratch);
  int least = UNBOUNDED;
  for (std::size_t k = 0; k < guesses.size(); ++k) {
    if (k % 64 == 0 && time_is_up()) return plain;
    const int g = guesses[k];
    std::array<int, MAX_ANSWER_CLASSES> sizes{};
    std::array<SetKey, MAX_ANSWER_CLASSES> keys{};
    AnswerClass* answers = answer_scratch_.data();
    rows_.answers_to(g, set, n, answers);
    for (int i = 0; i < n; ++i) {
      const AnswerClass a = answers[i];
      ++sizes[a];
      keys[a].first += code_keys_[set[i]].first;
      keys[a].second += code_keys_[set[i]].second;
    }
    int parts = 0;
    int total = n;
    for (int a = 0; a < classes_; ++a) {
      if (sizes[a] == 0) continue;
      ++parts;
      int part = part_bound(sizes[a], static_cast<AnswerClass>(a), max_parts());
      if (!settled(sizes[a], static_cast<AnswerClass>(a))) {
        if (const auto found = memory_.find(key_at(keys[a], history.size() + 1))) part = std::max(part, found->value);
      }
      total += part;
    }
    if (parts > 1) least = std::min(least, total);
  }
  return std::max(least, plain);
}

int SetSearch::small_set_cost(int n) const {
  if (n == 0) return 0;
  if (n == 1) return named() ? 0 : 1;
  return named() ? 2 : 3;
}

int SetSearch::small_set_worst(int n) const {
  if (n == 0) return 0;
  return named() ? n - 1 : n;
}

std::vector<int> SetSearch::ordered_guesses(const CodeIndex* set, int n, const std::vector<int>& history,
                                          int& parts_limit, std::vector<int>* lowers) {
  Scratch scratch;
  const std::vector<int>& guesses = guesses_to_try(set, n, history, scratch);
  const int most_parts = scanner_.scan(set, n, scanner_.bounds().max_parts(), guesses, scratch.splits);
  parts_limit = std::min(scanner_.bounds().max_parts(), most_parts);
  std::vector<Weighed> order;
  for (std::size_t i = 0; i < guesses.size(); ++i) {
    const SplitSummary& split = scratch.splits[i];
    if (split.parts > 1) order.push_back({split.lower, split.spread, guesses[i]});
  }
  std::sort(order.begin(), order.end());
  std::vector<int> ordered;
  if (lowers != nullptr) lowers->clear();
  for (const Weighed& w : order) {
    ordered.push_back(w.guess);
    if (lowers != nullptr) lowers->push_back(w.lower);
  }
  return ordered;
}

int SetSearch::guess_cost(const CodeIndex* set, int n, int g, int beta, int parts_limit, std::vector<int>& history,
                         CodeIndex* parts) {
  std::array<int, MAX_ANSWER_CLASSES + 1> start{};
  split(g, set, n, parts, start);
  // Smallest parts first: they are solved cheaply, and their exact costs,
  // above their size bounds, leave a tighter budget for the large parts,
  // whose searches are the expensive ones.
  std::array<int, MAX_ANSWER_CLASSES> by_size{};
  int open = 0;
  for (int a = 0; a < classes_; ++a) {
    const int size = start[a + 1] - start[a];
    if (size > 0 && !settled(size, static_cast<AnswerClass>(a))) by_size[open++] = a;
  }
  std::sort(by_size.begin(), by_size.begin() + open,
            [&start](int x, int y) { return start[x + 1] - start[x] < start[y + 1] - start[y]; });
  // What is already known of the parts, from earlier searches, tightens
  // the guess's bound before any part is searched.
  std::array<int, MAX_ANSWER_CLASSES> part_lower{};
  int total = n;
  for (int a = 0; a < classes_; ++a) {
    const int size = start[a + 1] - start[a];
    if (size == 0) continue;
    part_lower[a] = part_bound(size, static_cast<AnswerClass>(a), parts_limit);
    if (!settled(size, static_cast<AnswerClass>(a))) {
      if (const auto known = memory_.find(key_at(parts + start[a], size, history.size() + 1))) {
        part_lower[a] = std::max(part_lower[a], known->value);
      }
    }
    total += part_lower[a];
  }
  const HistoryPush push(history, g);
  // Under a limit a guess leaving any part that cannot be finished in the
  // guesses left is out, however cheap its other parts.
  if (limited() && !parts_finish_within(parts, start, guesses_left(history.size()), parts_limit, history)) return BEYOND_LIMIT;
  // Under a budget, one look at each part first: the bounds it gives,
  // added up, often reach beta without a search of any part.  Searching
  // the parts one by one would spend on the first ones the slack that the
  // later ones' looks take away.  A guess searched with no budget is
  // searched through anyway.
  if (beta < UNBOUNDED) {
    for (int i = 0; i < open && total < beta; ++i) {
      const int a = by_size[i];
      const int size = start[a + 1] - start[a];
      const int looked = first_look(parts + start[a], size, parts_limit, history);
      if (looked > part_lower[a]) {
        total += looked - part_lower[a];
        part_lower[a] = looked;
      }
    }
  }
  for (int i = 0; i < open && total < beta; ++i) {
    const int a = by_size[i];
    const int size = start[a + 1] - start[a];
    const int bound = part_lower[a];
    const int cost = solve(parts + start[a], size, beta - (total - bound), parts_limit, history, nullptr);
    total += cost - bound;
  }
  // A part past the limit leaves the guess past it too, whatever else
  // was added.
  return limited() ? std::min(total, BEYOND_LIMIT) : total;
}

}  // namespace abguess
