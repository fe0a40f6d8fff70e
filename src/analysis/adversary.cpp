#include "analysis/adversary.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "search/early_positions.h"
#include "search/answer_rows.h"
#include "search/search_game.h"
#include "search/set_search.h"

namespace abguess {

namespace {

// Answers a guess can get other than the exact one: 13 with four
// positions, the most of any game the search takes, so the bound below
// holds for all of them.
constexpr int INEXACT_ANSWERS = 13;

// The answer class the adversary gives to guess g at `set`, and how many
// codes it keeps.  Classes go in the order of 10 * A + B, so the first
// largest is the smaller value.
std::pair<AnswerClass, int> largest_class(const SearchGame& game, const std::array<int, MAX_ANSWER_CLASSES>& counts) {
  int best = 0;
  for (int a = 1; a < game.answer_classes(); ++a) {
    if (counts[a] > counts[best]) best = a;
  }
  return {static_cast<AnswerClass>(best), counts[best]};
}

// With each answer worked out from the codes: no row is made, for work
// that may not take long or is done once.
std::pair<AnswerClass, int> evil_class(const SearchGame& game, const std::vector<CodeIndex>& set, int g) {
  std::array<int, MAX_ANSWER_CLASSES> counts{};
  for (const CodeIndex c : set) ++counts[game.answer(g, c)];
  return largest_class(game, counts);
}

// The same from the rows a search keeps.
std::pair<AnswerClass, int> evil_class(AnswerRows& rows, const std::vector<CodeIndex>& set, int g,
                                       std::vector<AnswerClass>& answers) {
  std::array<int, MAX_ANSWER_CLASSES> counts{};
  const int n = static_cast<int>(set.size());
  rows.answers_to(g, set.data(), n, answers.data());
  for (int k = 0; k < n; ++k) ++counts[answers[static_cast<std::size_t>(k)]];
  return largest_class(rows.game(), counts);
}

// The set's own codes weighed at a set when the quick line of play is out
// of time, spread evenly through it.
constexpr int OWN_CODES_WEIGHED = 8;

// Guesses weighed between two looks at the clock.
constexpr int GUESSES_BETWEEN_CHECKS = 64;

}  // namespace

Score evil_answer_by_scores(const CodeSet& set, Code g, const Rules& rules) {
  // Answers are 10 * A + B with A and B at most 6: counted by value, the
  // first largest is the smaller value, as the classes' order gives.
  constexpr int SCORE_VALUES = 10 * MOST_POSITIONS + MOST_POSITIONS + 1;
  std::array<int, SCORE_VALUES> counts{};
  const CodeSpace& space = code_space(rules);
  for (int index = 0; index < set.size(); ++index) {
    if (set.test(index)) ++counts[static_cast<std::size_t>(score(rules, g, space.code_at(index)))];
  }
  return static_cast<Score>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

Score evil_answer(const CodeSet& set, Code g, const Rules& rules) {
  if (search_limit_problem(rules)) return evil_answer_by_scores(set, g, rules);
  const SearchGame& game = search_game_for(rules);
  return game.score(evil_class(game, indices_in(set), game.index_of_code(g)).first);
}

int par_lower_bound(int codes) {
  if (codes <= 1) return codes;
  return 1 + par_lower_bound((codes - 1 + INEXACT_ANSWERS - 1) / INEXACT_ANSWERS);
}

class ParSearch::Engine {
 public:
  explicit Engine(const Rules& rules)
      : game_(search_game_for(rules)), rows_(game_), answers_(static_cast<std::size_t>(game_.size())) {}

  // par() of `set`, with a guess reaching it; within the deadline, else the
  // best strategy found quickly and what was proven.
  ParValue solve(const std::vector<CodeIndex>& set, std::vector<int>& history,
                 std::optional<Clock::time_point> deadline) {
    // Entries are dropped only here, between searches, never while a
    // search holds on to one.
    if (memory_.size() > memory_limit_) forget_least_useful();
    const CodeSet key = key_of(set);
    const auto known = memory_.find(key);
    if (known != memory_.end() && known->second.exact) {
      return {known->second.value, game_.code(known->second.guess), known->second.value};
    }
    int depth = std::max(par_lower_bound(static_cast<int>(set.size())),
                         known != memory_.end() ? known->second.value : 0);
    deadline_ = deadline;
    try {
      for (;; ++depth) {
        int guess = -1;
        if (finishes(set, depth, history, &guess)) return {depth, game_.code(guess), depth};
      }
    } catch (const SearchInterrupted&) {
      // Searched one depth at a time from below: every depth under the one
      // being tried is proven too few.  The line of play shown beside that
      // is found within a time of its own.
      int guess = -1;
      const int reached = greedy_par(set, history, &guess, *deadline + FALLBACK_TIME);
      deadline_ = std::nullopt;
      return {reached, game_.code(guess), std::min(depth, reached)};
    }
  }

  const SearchGame& game() const { return game_; }
  std::size_t memory_entries() const { return memory_.size(); }
  void set_memory_limit(std::size_t entries) { memory_limit_ = entries; }

 private:
  struct Known {
    int value = 0;  // par itself when exact, else a lower bound
    bool exact = false;
    int guess = -1;
  };
  struct Candidate {
    int kept;
    bool outside;
    int guess;
    AnswerClass answer;
    bool operator<(const Candidate& other) const {
      return std::tie(kept, outside, guess) < std::tie(other.kept, other.outside, other.guess);
    }
  };

  CodeSet key_of(const std::vector<CodeIndex>& set) const {
    CodeSet key(game_.size());
    for (const CodeIndex c : set) key.set(c);
    return key;
  }

  // True when `set` surely finishes within `depth` guesses; then *guess is a
  // guess that does it.
  bool finishes(const std::vector<CodeIndex>& set, int depth, std::vector<int>& history, int* guess);
  std::vector<Candidate> candidates(const std::vector<CodeIndex>& set, const CodeSet& key,
                                    const std::vector<int>& history) const;
  std::vector<CodeIndex> kept_by(const std::vector<CodeIndex>& set, const Candidate& candidate) const;
  // Guesses that surely finish when each guess is the one the adversary
  // answers keeping the fewest codes: an honest par found at once.
  // `history` is the guesses that led to the set, for the symmetries.
  // Every guess is weighed until `full_scans_until`, a few of the set's
  // own codes after it.
  int greedy_par(const std::vector<CodeIndex>& set, std::vector<int> history, int* first_guess,
                 Clock::time_point full_scans_until);
  Candidate quick_candidate(const std::vector<CodeIndex>& set) const;
  // Lower bounds are the cheapest to learn again: they go first, and if
  // that is not enough, everything.
  void forget_least_useful();

  const SearchGame& game_;
  // Mutable: the rows kept, and room for one guess's answers to a set,
  // change as the const weighing of candidates reads them.
  mutable AnswerRows rows_;
  mutable std::vector<AnswerClass> answers_;
  std::unordered_map<CodeSet, Known> memory_;
  std::size_t memory_limit_ = DEFAULT_MEMORY_LIMIT;
  std::optional<Clock::time_point> deadline_;
};

// Each guess has one outcome: weigh them all by what the adversary keeps,
// fewest first (a code still possible first among equals, since it may be
// the secret), and one of each kind that a relabelling keeping the history
// maps onto another.
std::vector<ParSearch::Engine::Candidate> ParSearch::Engine::candidates(const std::vector<CodeIndex>& set,
                                                                       const CodeSet& key,
                                                                       const std::vector<int>& history) const {
  std::vector<Candidate> found;
  const HistorySymmetry symmetry(game_, history);
  const int n = static_cast<int>(set.size());
  for (int g = 0; g < game_.size(); ++g) {
    // Each guess may read a row of the table never read before: a scan of
    // a large set can run past the deadline.
    if (g % GUESSES_BETWEEN_CHECKS == 0 && deadline_ && Clock::now() >= *deadline_) throw SearchInterrupted();
    if (!symmetry.is_canonical(g)) continue;
    const auto [answer, kept] = evil_class(rows_, set, g, answers_);
    if (kept == n) continue;  // learns nothing
    found.push_back({kept, !key.test(g), g, answer});
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<CodeIndex> ParSearch::Engine::kept_by(const std::vector<CodeIndex>& set,
                                                  const Candidate& candidate) const {
  std::vector<CodeIndex> part;
  const int n = static_cast<int>(set.size());
  rows_.answers_to(candidate.guess, set.data(), n, answers_.data());
  for (int k = 0; k < n; ++k) {
    if (answers_[static_cast<std::size_t>(k)] == candidate.answer) part.push_back(set[static_cast<std::size_t>(k)]);
  }
  return part;
}

ParSearch::Engine::Candidate ParSearch::Engine::quick_candidate(const std::vector<CodeIndex>& set) const {
  const int n = static_cast<int>(set.size());
  const int tried = std::min(n, OWN_CODES_WEIGHED);
  Candidate best{n + 1, false, -1, 0};
  for (int k = 0; k < tried; ++k) {
    const int g = set[static_cast<std::size_t>(static_cast<long long>(k) * n / tried)];
    const auto [answer, kept] = evil_class(game_, set, g);
    // Its own answer is exact, so a code of the set always keeps fewer.
    if (kept < best.kept) best = {kept, false, g, answer};
  }
  return best;
}

int ParSearch::Engine::greedy_par(const std::vector<CodeIndex>& set, std::vector<int> history, int* first_guess,
                                  Clock::time_point full_scans_until) {
  if (set.size() == 1) {
    *first_guess = set.front();
    return 1;
  }
  std::optional<Candidate> best;
  if (Clock::now() < full_scans_until) {
    deadline_ = full_scans_until;
    try {
      best = candidates(set, key_of(set), history).front();
    } catch (const SearchInterrupted&) {
      // A long scan ran past the time: on with the quick choice.
    }
  }
  if (!best) best = quick_candidate(set);
  *first_guess = best->guess;
  history.push_back(best->guess);
  // Kept codes counted directly, as the quick choice counted them.
  std::vector<CodeIndex> kept;
  for (const CodeIndex c : set) {
    if (game_.answer(best->guess, c) == best->answer) kept.push_back(c);
  }
  int below = -1;
  return 1 + greedy_par(kept, std::move(history), &below, full_scans_until);
}

void ParSearch::Engine::forget_least_useful() {
  std::erase_if(memory_, [](const auto& entry) { return !entry.second.exact; });
  if (memory_.size() > memory_limit_ / 2) memory_.clear();
}

bool ParSearch::Engine::finishes(const std::vector<CodeIndex>& set, int depth, std::vector<int>& history,
                                 int* guess) {
  const int n = static_cast<int>(set.size());
  if (n == 1) {
    *guess = set.front();
    return depth >= 1;
  }
  if (depth < par_lower_bound(n)) return false;
  if (deadline_ && Clock::now() >= *deadline_) throw SearchInterrupted();
  const CodeSet key = key_of(set);
  {
    const Known& known = memory_[key];
    if (known.exact || known.value > depth) {
      *guess = known.guess;
      return known.value <= depth;
    }
  }
  for (const Candidate& candidate : candidates(set, key, history)) {
    if (par_lower_bound(candidate.kept) > depth - 1) break;
    history.push_back(candidate.guess);
    int below = -1;
    bool done = false;
    try {
      done = finishes(kept_by(set, candidate), depth - 1, history, &below);
    } catch (...) {
      history.pop_back();
      throw;
    }
    history.pop_back();
    if (done) {
      *guess = candidate.guess;
      // Searched one depth at a time from below, so a set found to finish
      // at the depth it is known to need has that par exactly.
      Known& now = memory_[key];
      if (now.value == depth) now = Known{depth, true, candidate.guess};
      return true;
    }
  }
  memory_[key].value = depth + 1;
  return false;
}

ParSearch::ParSearch(bool use_known_pars, const Rules& rules)
    : engine_(std::make_unique<Engine>(rules)), rules_(rules), use_known_pars_(use_known_pars && rules.is_classic()) {}
ParSearch::~ParSearch() = default;

std::size_t ParSearch::memory_entries() const { return engine_->memory_entries(); }
void ParSearch::set_memory_limit(std::size_t entries) { engine_->set_memory_limit(entries); }

ParValue ParSearch::par(std::span<const Row> rows, std::optional<Clock::time_point> deadline) {
  std::vector<int> history = guesses_of(rows, rules_);
  const CodeSet set = codes_fitting(rows, rules_);
  if (set.none()) throw std::invalid_argument("no code fits the rows");
  if (use_known_pars_) {
    if (set.all()) return {WHOLE_GAME_PAR, 123, WHOLE_GAME_PAR};
    const SearchGame& game = engine_->game();
    for (const Row& row : rows) {
      if (row.answer != evil_answer(CodeSet().set(), row.guess) || codes_fitting(row) != set) continue;
      const Relabelling back = to_first_guess(game, index_of_code(row.guess)).inverse();
      const Code best = code_at(game.relabelled(index_of_code(BEST_AFTER_0123), back));
      return {PAR_AFTER_FIRST_GUESS, best, PAR_AFTER_FIRST_GUESS};
    }
  }
  return engine_->solve(indices_in(set), history, deadline);
}

Figure ParSearch::par_with(std::span<const Row> rows, Code g, std::optional<Clock::time_point> deadline) {
  const CodeSet set = codes_fitting(rows, rules_);
  if (set.count() == 1 && set.test(engine_->game().index_of_code(g))) return {1, 1};
  std::vector<Row> with(rows.begin(), rows.end());
  with.push_back({g, evil_answer(set, g, rules_)});
  const ParValue after = par(with, deadline);
  return {1 + after.par, 1 + after.lower};
}

}  // namespace abguess
