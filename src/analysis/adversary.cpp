#include "adversary.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "early_positions.h"
#include "search_game.h"

namespace abguess {

namespace {

// Answers a guess can get other than the exact one.
constexpr int INEXACT_ANSWERS = 13;

// The answer class the adversary gives to guess g at `set`, and how many
// codes it keeps.  Classes go in the order of 10 * A + B, so the first
// largest is the smaller value.
std::pair<AnswerClass, int> evil_class(const SearchGame& game, const std::vector<CodeIndex>& set, int g) {
  std::array<int, MAX_ANSWER_CLASSES> counts{};
  const AnswerClass* row = game.answers_to(g);
  for (const CodeIndex c : set) ++counts[row[c]];
  int best = 0;
  for (int a = 1; a < game.answer_classes(); ++a) {
    if (counts[a] > counts[best]) best = a;
  }
  return {static_cast<AnswerClass>(best), counts[best]};
}

Score score_of(const SearchGame& game, AnswerClass answer) { return 10 * game.answer_a(answer) + game.answer_b(answer); }

}  // namespace

Score evil_answer(const CodeSet& set, Code g) {
  const SearchGame& game = four_of_ten();
  return score_of(game, evil_class(game, indices_in(set), index_of_code(g)).first);
}

int par_lower_bound(int codes) {
  if (codes <= 1) return codes;
  return 1 + par_lower_bound((codes - 1 + INEXACT_ANSWERS - 1) / INEXACT_ANSWERS);
}

class ParSearch::Engine {
 public:
  Engine() : game_(four_of_ten()) {}

  // par() of `set`, with a guess reaching it.
  ParValue solve(const std::vector<CodeIndex>& set, std::vector<int>& history) {
    const CodeSet key = key_of(set);
    const auto known = memory_.find(key);
    if (known != memory_.end() && known->second.exact) {
      return {known->second.value, code_at(known->second.guess)};
    }
    int depth = std::max(par_lower_bound(static_cast<int>(set.size())),
                         known != memory_.end() ? known->second.value : 0);
    for (;; ++depth) {
      int guess = -1;
      if (finishes(set, depth, history, &guess)) return {depth, code_at(guess)};
    }
  }

  const SearchGame& game() const { return game_; }

 private:
  struct Known {
    int value = 0;  // par itself when exact, else a lower bound
    bool exact = false;
    int guess = -1;
  };

  static CodeSet key_of(const std::vector<CodeIndex>& set) {
    CodeSet key;
    for (const CodeIndex c : set) key.set(c);
    return key;
  }

  // True when `set` surely finishes within `depth` guesses; then *guess is a
  // guess that does it.
  bool finishes(const std::vector<CodeIndex>& set, int depth, std::vector<int>& history, int* guess);

  const SearchGame& game_;
  std::unordered_map<CodeSet, Known> memory_;
};

bool ParSearch::Engine::finishes(const std::vector<CodeIndex>& set, int depth, std::vector<int>& history,
                                 int* guess) {
  const int n = static_cast<int>(set.size());
  if (n == 1) {
    *guess = set.front();
    return depth >= 1;
  }
  if (depth < par_lower_bound(n)) return false;
  const CodeSet key = key_of(set);
  Known& known = memory_[key];
  if (known.exact || known.value > depth) {
    *guess = known.guess;
    return known.value <= depth;
  }
  // Each guess has one outcome: weigh them all by what the adversary keeps,
  // fewest first (a code still possible first among equals, since it may
  // be the secret), and one of each kind that a relabelling keeping the
  // history maps onto another.
  struct Candidate {
    int kept;
    bool outside;
    int guess;
    AnswerClass answer;
    bool operator<(const Candidate& other) const {
      return std::tie(kept, outside, guess) < std::tie(other.kept, other.outside, other.guess);
    }
  };
  std::vector<Candidate> candidates;
  const HistorySymmetry symmetry(game_, history);
  for (int g = 0; g < game_.size(); ++g) {
    if (!symmetry.is_canonical(g)) continue;
    const auto [answer, kept] = evil_class(game_, set, g);
    if (kept == n) continue;  // learns nothing
    candidates.push_back({kept, !key.test(g), g, answer});
  }
  std::sort(candidates.begin(), candidates.end());
  for (const Candidate& candidate : candidates) {
    if (par_lower_bound(candidate.kept) > depth - 1) break;
    std::vector<CodeIndex> part;
    const AnswerClass* row = game_.answers_to(candidate.guess);
    for (const CodeIndex c : set) {
      if (row[c] == candidate.answer) part.push_back(c);
    }
    history.push_back(candidate.guess);
    int below = -1;
    const bool done = finishes(part, depth - 1, history, &below);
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

ParSearch::ParSearch(bool use_known_pars) : engine_(std::make_unique<Engine>()), use_known_pars_(use_known_pars) {}
ParSearch::~ParSearch() = default;

ParValue ParSearch::par(std::span<const Row> rows) {
  std::vector<int> history = guesses_of(rows);
  const CodeSet set = codes_fitting(rows);
  if (use_known_pars_) {
    if (set.all()) return {WHOLE_GAME_PAR, 123};
    const SearchGame& game = engine_->game();
    for (const Row& row : rows) {
      if (row.answer != evil_answer(CodeSet().set(), row.guess) || codes_fitting(row) != set) continue;
      const Relabelling back = to_first_guess(game, index_of_code(row.guess)).inverse();
      return {PAR_AFTER_FIRST_GUESS, code_at(back.apply(game, index_of_code(BEST_AFTER_0123)))};
    }
  }
  return engine_->solve(indices_in(set), history);
}

int ParSearch::par_with(std::span<const Row> rows, Code g) {
  const CodeSet set = codes_fitting(rows);
  if (set.count() == 1 && set.test(index_of_code(g))) return 1;
  std::vector<Row> with(rows.begin(), rows.end());
  with.push_back({g, evil_answer(set, g)});
  return 1 + par(with).par;
}

}  // namespace abguess
