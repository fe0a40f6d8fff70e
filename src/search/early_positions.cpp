/*
 * Works out, writes, reads back and looks up exact values of the search positions left after the
 * first guess FIRST_GUESS and after one second guess. compute_early_positions splits every code by
 * its answer to the first guess and keeps sets of at least SMALLEST_LISTED codes. Each kept set,
 * and each part that a second guess canonical under the first guess's symmetry cuts from it, is
 * solved by a fresh SetSearch, and the results merge into one EarlyPositions under a mutex. text
 * writes the line format that parse reads, and compiled_early_positions parses the built-in texts.
 * to_first_guess and to_canonical_second map played guesses onto the table's labels.
 */
#include "search/early_positions.h"

#include <algorithm>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "core/notation.h"
#include "core/parallel.h"
#include "search/set_search.h"

namespace abguess {

namespace {

constexpr int FIRST_GUESS = 0;  // 0123
constexpr int SMALLEST_LISTED = 3;

// A text that does not parse and a code the game does not hold both give -1, and either one
// throws, so the caller always gets a valid index.
int parse_code_index(const SearchGame& game, const std::string& text) {
  const std::optional<Code> code = Notation(game.rules()).parse(text);
  const int index = code ? game.index_of_code(*code) : -1;
  if (index < 0) throw std::invalid_argument("not a code: " + text);
  return index;
}

AnswerClass parse_answer(const SearchGame& game, const std::string& text) {
  const std::optional<Score> answer = parse_answer_text(text);
  if (!answer) throw std::invalid_argument("not an answer: " + text);
  return game.class_of(*answer);
}

// Filters in order, so the kept codes stay in the order of `set`; an empty set gives an empty
// result.
std::vector<CodeIndex> codes_answering(const SearchGame& game, const std::vector<CodeIndex>& set, int guess,
                                       AnswerClass answer) {
  std::vector<CodeIndex> kept;
  for (const CodeIndex c : set) {
    if (game.answer(guess, c) == answer) kept.push_back(c);
  }
  return kept;
}

// The total comes from an unbounded solve, and the best guess and worst case are asked of the same
// search afterwards, so one SetSearch serves every set of a task in turn.
EarlyValue solve_exactly(SetSearch& search, const std::vector<CodeIndex>& set, std::vector<int> history) {
  EarlyValue value;
  const int n = static_cast<int>(set.size());
  value.total = search.solve(set.data(), n, UNBOUNDED, search.max_parts(), history, nullptr);
  value.best_guess = search.first_best_guess(set.data(), n, history);
  value.worst = search.worst_case(set.data(), n, history);
  return value;
}

}  // namespace

// With 4 positions and a first guess of symbols 5 2 7 1, this maps 5→0, 2→1, 7→2 and 1→3; then the
// unused symbols 0 3 4 6 8 9 take 4 to 9 in ascending order.
Relabelling to_first_guess(const SearchGame& game, int first) {
  Relabelling map;
  std::array<bool, MAX_SYMBOLS> used{};
  const PositionSymbols& d = game.symbols_of(first);
  for (int p = 0; p < game.positions(); ++p) {
    map.symbol_to[d[p]] = static_cast<std::uint8_t>(p);
    used[d[p]] = true;
  }
  int next = game.positions();
  for (int s = 0; s < MOST_SYMBOLS; ++s) {
    if (!used[s]) map.symbol_to[s] = static_cast<std::uint8_t>(next++);
  }
  return map;
}

// next_permutation starts from the identity, so every order of the first `positions` entries is
// tried (24 for 4 positions). The strict < keeps the earliest map among those giving the least
// relabelled index.
Relabelling to_canonical_second(const SearchGame& game, int second) {
  const int positions = game.positions();
  // Every order of the positions, the ones past the game's staying put.
  std::array<std::uint8_t, MOST_POSITIONS> to{0, 1, 2, 3, 4, 5};
  Relabelling best;
  int best_image = -1;
  const PositionSymbols& d = game.symbols_of(second);
  do {
    // Keeping 0123 in place forces symbol p to wherever position p goes;
    // the other symbols take the least free names in the order the image
    // shows them, then the rest in order.
    Relabelling map;
    map.position_to = to;
    std::array<bool, MAX_SYMBOLS> assigned{};
    std::array<bool, MAX_SYMBOLS> taken{};
    // Symbols 0 to positions-1 are the first guess's own, so each one follows its position; that
    // keeps the first guess fixed up to the order of positions.
    for (int p = 0; p < positions; ++p) {
      map.symbol_to[p] = to[p];
      assigned[p] = true;
      taken[to[p]] = true;
    }
    // from_position inverts `to`, so q walks the image left to right and new symbols are named in
    // the order they appear there. For example, with the identity order and a second guess 4 5 0
    // 6: 4→4, 5→5, 0 is already named, 6→6.
    std::array<int, MAX_POSITIONS> from_position{};
    for (int p = 0; p < positions; ++p) from_position[to[p]] = p;
    int next = positions;
    for (int q = 0; q < positions; ++q) {
      const int symbol = d[from_position[q]];
      if (!assigned[symbol]) {
        map.symbol_to[symbol] = static_cast<std::uint8_t>(next);
        taken[next++] = true;
        assigned[symbol] = true;
      }
    }
    // Symbols the second guess lacks take the least names still free, in ascending symbol order.
    for (int s = 0; s < MAX_SYMBOLS; ++s) {
      if (assigned[s]) continue;
      while (taken[next]) ++next;
      map.symbol_to[s] = static_cast<std::uint8_t>(next);
      taken[next] = true;
    }
    const int image = game.relabelled(second, map);
    if (best_image < 0 || image < best_image) {
      best_image = image;
      best = map;
    }
  } while (std::next_permutation(to.begin(), to.begin() + positions));
  return best;
}

// Empty both for sets smaller than SMALLEST_LISTED and for first answers that were never computed.
std::optional<EarlyValue> EarlyPositions::after_one(AnswerClass first_answer) const {
  const auto found = one_.find(first_answer);
  if (found == one_.end()) return std::nullopt;
  return found->second;
}

std::optional<EarlyValue> EarlyPositions::after_two(AnswerClass first_answer, int second_guess,
                                                    AnswerClass second_answer) const {
  const auto found = two_.find({first_answer, second_guess, second_answer});
  if (found == two_.end()) return std::nullopt;
  return found->second;
}

// Each first answer's line is followed by its after-two lines, found by scanning all of two_; an
// after-two entry without its after-one entry is never printed.
std::string EarlyPositions::text(const SearchGame& game, Objective objective) const {
  const char* name = objective == Objective::Named ? "named" : "guessed";
  std::ostringstream out;
  out << "# Exact values of the positions after one or two rows, objective " << name << ".\n"
      << "# The first guess is 0123 and second guesses are listed up to the relabellings that keep it.\n"
      << "# Each line: the first answer [, the second guess and its answer]: total, a best guess, worst case.\n"
      << "# Written by: abguess-solve --objective " << name << " --early-positions FILE\n";
  const auto line = [&](const EarlyValue& v) {
    out << ": " << v.total << ' ' << game.text(v.best_guess) << ' ' << v.worst << '\n';
  };
  for (const auto& [first_answer, value] : one_) {
    out << answer_text(game.score(first_answer));
    line(value);
    for (const auto& [key, two_value] : two_) {
      const auto& [a1, g2, a2] = key;
      if (a1 != first_answer) continue;
      out << answer_text(game.score(a1)) << ' ' << game.text(g2) << ' ' << answer_text(game.score(a2));
      line(two_value);
    }
  }
  return out.str();
}

// Lines that are blank or start with '#' are skipped. The words before the colon form the key: one
// word gives an after-one entry and three give an after-two entry. A repeated key overwrites the
// earlier value.
EarlyPositions EarlyPositions::parse(const SearchGame& game, std::string_view text) {
  EarlyPositions table;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("no colon in: " + line);
    std::istringstream key(line.substr(0, colon));
    std::istringstream figures(line.substr(colon + 1));
    std::vector<std::string> words;
    for (std::string word; key >> word;) words.push_back(word);
    std::string best;
    EarlyValue value;
    // Only total, best guess and worst are read, in that order; any words after them are ignored.
    if (!(figures >> value.total >> best >> value.worst)) throw std::invalid_argument("bad figures in: " + line);
    value.best_guess = parse_code_index(game, best);
    if (words.size() == 1) {
      table.set_after_one(parse_answer(game, words[0]), value);
    } else if (words.size() == 3) {
      table.set_after_two(parse_answer(game, words[0]), parse_code_index(game, words[1]), parse_answer(game, words[2]),
                          value);
    } else {
      throw std::invalid_argument("bad key in: " + line);
    }
  }
  return table;
}

EarlyPositions compute_early_positions(const SearchGame& game, Objective objective, int threads,
                                       const std::vector<AnswerClass>& first_answers,
                                       const std::function<void(double)>& progress) {
  std::vector<CodeIndex> all(game.size());
  for (int c = 0; c < game.size(); ++c) all[c] = static_cast<CodeIndex>(c);
  // Only second guesses canonical under the relabellings that keep the first guess are searched,
  // matching the keys that to_canonical_second produces.
  const HistorySymmetry keeps_first(game, {FIRST_GUESS});
  std::vector<int> second_guesses;
  for (int g = 0; g < game.size(); ++g) {
    if (keeps_first.is_canonical(g)) second_guesses.push_back(g);
  }
  // The largest sets first, so the threads finish together.
  std::vector<std::vector<CodeIndex>> first_sets(game.answer_classes());
  std::vector<AnswerClass> work;
  for (int a = 0; a < game.answer_classes(); ++a) {
    const auto answer = static_cast<AnswerClass>(a);
    first_sets[a] = codes_answering(game, all, FIRST_GUESS, answer);
    // An empty `first_answers` selects every answer.
    const bool wanted = first_answers.empty() ||
                        std::find(first_answers.begin(), first_answers.end(), answer) != first_answers.end();
    if (wanted && static_cast<int>(first_sets[a].size()) >= SMALLEST_LISTED) work.push_back(answer);
  }
  std::sort(work.begin(), work.end(),
            [&first_sets](AnswerClass x, AnswerClass y) { return first_sets[x].size() > first_sets[y].size(); });

  EarlyPositions table;
  std::mutex table_mutex;
  std::size_t done = 0;
  ParallelOptions options;
  options.workers = threads;
  // Each task builds its own SetSearch, so a value does not depend on which worker ran the task.
  // Results are gathered locally and merged under the lock, and progress is called under that same
  // lock, so it sees `done` rise from 1/work.size() to 1.
  run_in_parallel(static_cast<int>(work.size()), options, [&](int task, int /*worker*/) {
    const AnswerClass a1 = work[task];
    const std::vector<CodeIndex>& first_set = first_sets[a1];
    SetSearch search(game, objective);
    const EarlyValue first_value = solve_exactly(search, first_set, {FIRST_GUESS});
    std::vector<std::pair<std::tuple<AnswerClass, int, AnswerClass>, EarlyValue>> found;
    for (const int g2 : second_guesses) {
      for (int a = 0; a < game.answer_classes(); ++a) {
        const auto a2 = static_cast<AnswerClass>(a);
        const std::vector<CodeIndex> part = codes_answering(game, first_set, g2, a2);
        // Parts below SMALLEST_LISTED are left out, as the first sets are.
        if (static_cast<int>(part.size()) < SMALLEST_LISTED) continue;
        found.push_back({{a1, g2, a2}, solve_exactly(search, part, {FIRST_GUESS, g2})});
      }
    }
    const std::lock_guard lock(table_mutex);
    table.set_after_one(a1, first_value);
    for (const auto& [key, value] : found) {
      const auto& [k1, k2, k3] = key;
      table.set_after_two(k1, k2, k3, value);
    }
    ++done;
    if (progress) progress(static_cast<double>(done) / static_cast<double>(work.size()));
  });
  return table;
}

}  // namespace abguess

namespace abguess {

extern const char EARLY_POSITIONS_GUESSED_TEXT[];
extern const char EARLY_POSITIONS_NAMED_TEXT[];

// Each function-local static is parsed once, on the first call for its objective, and C++ makes
// that first initialisation thread-safe. A malformed text would throw out of that first call.
const EarlyPositions& compiled_early_positions(Objective objective) {
  // Each table is read when first asked for: a program counts one way.
  if (objective == Objective::Named) {
    static const EarlyPositions named = EarlyPositions::parse(four_of_ten(), EARLY_POSITIONS_NAMED_TEXT);
    return named;
  }
  static const EarlyPositions guessed = EarlyPositions::parse(four_of_ten(), EARLY_POSITIONS_GUESSED_TEXT);
  return guessed;
}

}  // namespace abguess
