#include "analysis/analysis.h"

#include <algorithm>

#include "search/early_positions.h"
#include "search/quick_strategy.h"
#include "search/search_game.h"
#include "search/set_search.h"
#include "search/shared_search.h"

namespace abguess {

namespace {

// A deadline on the shared search, lifted however the search ends.
class SharedDeadline {
 public:
  SharedDeadline(SharedSearch& shared, Analysis::Clock::time_point deadline) : shared_(shared) {
    shared_.set_deadline(deadline);
  }
  ~SharedDeadline() { shared_.set_deadline(std::nullopt); }
  SharedDeadline(const SharedDeadline&) = delete;
  SharedDeadline& operator=(const SharedDeadline&) = delete;

 private:
  SharedSearch& shared_;
};

}  // namespace

class Analysis::Engine {
 public:
  Engine(Objective objective, const Rules& rules, int threads, std::optional<int> max_guesses)
      : objective_(objective),
        rules_(rules),
        space_(code_space(rules)),
        game_(search_game_for(rules)),
        shared_(game_, objective, threads),
        search_(shared_.main()),
        // The tables of early positions are the classic game's.
        early_(rules.is_classic() ? &compiled_early_positions(objective) : nullptr) {
    shared_.set_memory_limit(Analysis::MEMORY_LIMIT);
    shared_.set_max_guesses(max_guesses);
  }

  Objective objective() const { return objective_; }
  const Rules& rules() const { return rules_; }
  std::optional<int> max_guesses() const { return search_.max_guesses(); }
  const CodeSpace& space() const { return space_; }

  // total(S) for the codes `set` that fit `rows`, with what the question
  // needs besides: nothing (a part of a guess being costed; the guess
  // given is then just a code of the set), a guess reaching it (a row's
  // grade), or that guess and the worst case of its strategy (the best
  // next guess).  The guess shown and its strategy take a search of their
  // own, so the parts of a guess do without.
  enum class Wanted { Total, Guess, GuessAndWorst };
  NextGuess value(const CodeSet& set, std::span<const Row> rows, Clock::time_point deadline,
                  Wanted wanted = Wanted::GuessAndWorst);
  Figure guess_total(const CodeSet& set, std::span<const Row> rows, Code g, Clock::time_point deadline);

  // Whether some strategy finds every code fitting `rows` within the
  // limit; nothing when that was not settled by `deadline`.
  std::optional<bool> keeps_limit(std::span<const Row> rows, Clock::time_point deadline);
  std::optional<SureFinish> sure_finish(const CodeSet& set, std::span<const Row> rows, Clock::time_point deadline,
                                        std::optional<NextGuess> best);

  std::size_t memory_entries() const { return search_.memory_entries(); }
  std::uint64_t rows_made() const { return shared_.rows_made(); }

 private:
  std::optional<NextGuess> early_value(const CodeSet& set, std::span<const Row> rows) const;
  std::optional<NextGuess> whole_game_value() const;
  NextGuess searched_value(const CodeSet& set, std::span<const Row> rows, Clock::time_point deadline, Wanted wanted);

  AnswerClass class_of(Score answer) const { return game_.class_of(answer); }
  // The guesses the limit leaves after `rows`; nothing without a limit.
  std::optional<int> guesses_left(std::span<const Row> rows) const {
    if (!max_guesses()) return std::nullopt;
    return *max_guesses() - static_cast<int>(rows.size());
  }
  // The guesses that led to a set, as the search takes them.  Under a
  // limit every row counts against it, a guess made twice too: the search
  // counts the guesses made by its history.
  std::vector<int> search_history(std::span<const Row> rows) const {
    if (!max_guesses()) return guesses_of(rows, rules_);
    std::vector<int> history;
    for (const Row& row : rows) history.push_back(space_.index_of(row.guess));
    return history;
  }
  NextGuess past_limit_value(const CodeSet& set) const {
    return NextGuess{space_.codes_in(set).front(), {PAST_LIMIT, PAST_LIMIT}, 0};
  }

  Objective objective_;
  Rules rules_;
  const CodeSpace& space_;
  const SearchGame& game_;
  SharedSearch shared_;
  SetSearch& search_;  // the shared search's own, which holds all it found
  const EarlyPositions* early_;
};

std::optional<SureFinish> Analysis::sure_finish(std::span<const Row> rows, Clock::time_point deadline) {
  const CodeSet set = codes_fitting(rows, rules());
  if (set.none()) throw NoCodeFits();
  return engine_->sure_finish(set, rows, deadline, engine_->value(set, rows, deadline));
}

std::optional<NextGuess> Analysis::Engine::whole_game_value() const {
  if (early_ == nullptr) return std::nullopt;
  const SearchGame& game = game_;
  constexpr int FIRST = 0;  // 0123: every first guess is as good as any other
  std::vector<int> sizes(game.answer_classes(), 0);
  for (int c = 0; c < game.size(); ++c) ++sizes[game.answer(FIRST, c)];
  NextGuess whole{code_at(FIRST), {game.size(), game.size()}, 0};
  int deepest = 0;
  for (int a = 0; a < game.answer_classes(); ++a) {
    const int n = sizes[a];
    if (n == 0 || a == game.exact_class()) continue;
    if (n <= 2) {
      whole.figure += Figure{search_.small_set_cost(n), search_.small_set_cost(n)};
      deepest = std::max(deepest, search_.small_set_worst(n));
      continue;
    }
    const auto entry = early_->after_one(static_cast<AnswerClass>(a));
    if (!entry) return std::nullopt;
    whole.figure += Figure{entry->total, entry->total};
    deepest = std::max(deepest, entry->worst);
  }
  whole.worst = 1 + deepest;
  return whole;
}

std::optional<NextGuess> Analysis::Engine::early_value(const CodeSet& set, std::span<const Row> rows) const {
  if (early_ == nullptr) return std::nullopt;
  const SearchGame& game = game_;
  const auto found = [&game](const EarlyValue& entry, const Relabelling& to_table) {
    const int best = game.relabelled(entry.best_guess, to_table.inverse());
    return NextGuess{code_at(best), {entry.total, entry.total}, entry.worst};
  };
  if (set.all()) return whole_game_value();
  std::vector<CodeSet> fits;
  for (const Row& row : rows) fits.push_back(codes_fitting(row));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int first = index_of_code(rows[i].guess);
    const Relabelling to_first = to_first_guess(game, first);
    if (fits[i] == set) {
      if (const auto entry = early_->after_one(class_of(rows[i].answer))) return found(*entry, to_first);
    }
    for (std::size_t j = 0; j < rows.size(); ++j) {
      if (j == i || (fits[i] & fits[j]) != set) continue;
      const int second = game.relabelled(index_of_code(rows[j].guess), to_first);
      const Relabelling to_second = to_canonical_second(game, second);
      const auto entry =
          early_->after_two(class_of(rows[i].answer), game.relabelled(second, to_second), class_of(rows[j].answer));
      if (entry) return found(*entry, to_second.after(to_first));
    }
  }
  return std::nullopt;
}

NextGuess Analysis::Engine::searched_value(const CodeSet& set, std::span<const Row> rows,
                                           Clock::time_point deadline, Wanted wanted) {
  std::vector<CodeIndex> codes = indices_in(set);
  const int n = static_cast<int>(codes.size());
  std::vector<int> history = search_history(rows);
  const Clock::time_point fallback_end = deadline + FALLBACK_TIME;
  const SharedDeadline scope(shared_, deadline);
  try {
    const int total = shared_.solve(codes.data(), n, history);
    if (past_limit(total)) return NextGuess{space_.code_at(codes.front()), {PAST_LIMIT, PAST_LIMIT}, 0};
    if (wanted == Wanted::Total) return NextGuess{space_.code_at(codes.front()), {total, total}, 0};
    // The guess shown, and the strategy whose worst case is shown, do not
    // depend on what this session asked before.  Mostly what the search
    // just found; what it must search again, it may within the fallback's
    // time.
    shared_.set_deadline(fallback_end);
    const int best = search_.first_best_guess(codes.data(), n, history);
    const int worst = wanted == Wanted::GuessAndWorst ? search_.worst_case(codes.data(), n, history) : 0;
    return NextGuess{space_.code_at(best), {total, total}, worst};
  } catch (const SearchInterrupted&) {
    // Out of time: what was proven stays proven, and a strategy built
    // quickly on it, within a time of its own, gives an honest total to
    // show beside it.
    shared_.set_deadline(fallback_end);
    const int lower = std::min(search_.lower_bound(codes.data(), n, history), PAST_LIMIT);
    QuickStrategy quick(search_, fallback_end);
    const QuickStrategyResult strategy = quick.of(codes.data(), n, history);
    // A strategy built quickly keeps no limit on guesses by design: past
    // it, nothing within the limit was found.
    const auto left = guesses_left(rows);
    if (left && strategy.worst > *left) return NextGuess{space_.code_at(codes.front()), {PAST_LIMIT, lower}, 0};
    return NextGuess{space_.code_at(strategy.first_guess), {strategy.total, lower}, strategy.worst};
  }
}

NextGuess Analysis::Engine::value(const CodeSet& set, std::span<const Row> rows, Clock::time_point deadline,
                                  Wanted wanted) {
  const int n = static_cast<int>(set.count());
  // No code to guess: there is no best guess to give, nor a total.
  if (n == 0) throw NoCodeFits();
  const auto left = guesses_left(rows);
  // The least cost of one or two codes also needs the fewest guesses.
  if (n <= 2 && left && search_.small_set_worst(n) > *left) return past_limit_value(set);
  if (n <= 2) {
    const Code first = space_.codes_in(set).front();
    const int cost = search_.small_set_cost(n);
    return NextGuess{first, {cost, cost}, search_.small_set_worst(n)};
  }
  // A strategy of least total that keeps the limit is the least within it.
  if (auto early = early_value(set, rows); early && (!left || early->worst <= *left)) return *early;
  return searched_value(set, rows, deadline, wanted);
}

Figure Analysis::Engine::guess_total(const CodeSet& set, std::span<const Row> rows, Code g,
                                     Clock::time_point deadline) {
  const int n = static_cast<int>(set.count());
  Figure total{n, n};
  std::vector<Row> with_guess(rows.begin(), rows.end());
  with_guess.push_back({g, 0});
  for (const Score answer : possible_scores(rules_)) {
    // The part answered exactly is the guess itself: found, nothing more.
    if (answer == rules_.exact()) continue;
    with_guess.back().answer = answer;
    const CodeSet part = set & codes_fitting(with_guess.back(), rules_);
    if (part.none()) continue;
    total += value(part, with_guess, deadline, Wanted::Total).figure;
  }
  // A part past the limit leaves the guess past it.
  total.total = std::min(total.total, PAST_LIMIT);
  total.lower = std::min(total.lower, PAST_LIMIT);
  return total;
}

namespace {

// Sets that proving no fewer guesses finish the codes left may settle:
// some milliseconds' work after a row or two of the classic game, so that
// a hint stays instant; what takes more is shown as a strategy's worst
// case, fewer not ruled out.
constexpr std::uint64_t SURE_FINISH_STEPS = 50000000;

}  // namespace

std::optional<bool> Analysis::Engine::keeps_limit(std::span<const Row> rows, Clock::time_point deadline) {
  const CodeSet set = codes_fitting(rows, rules_);
  std::vector<CodeIndex> codes = indices_in(set);
  std::vector<int> history = search_history(rows);
  const SharedDeadline scope(shared_, deadline);
  try {
    return search_.finishes_within(codes.data(), static_cast<int>(codes.size()), *guesses_left(rows), history);
  } catch (const SearchInterrupted&) {
    return std::nullopt;
  }
}

std::optional<SureFinish> Analysis::Engine::sure_finish(const CodeSet& set, std::span<const Row> rows,
                                                        Clock::time_point deadline, std::optional<NextGuess> best) {
  const int n = static_cast<int>(set.count());
  if (n == 0 || (objective_ == Objective::Named && n == 1)) return std::nullopt;
  std::vector<CodeIndex> codes = indices_in(set);
  if (n <= 2) return SureFinish{search_.small_set_worst(n), space_.code_at(codes.front()), true};
  std::vector<int> history = search_history(rows);
  // A strategy found bounds it from above.
  int more = MOST_GUESSES_LIMIT + 1;
  Code guess = 0;
  if (best && !past_limit(best->figure.total) && best->worst > 0) {
    more = best->worst;
    guess = best->guess;
  }
  const SharedDeadline scope(shared_, deadline);
  struct BudgetScope {
    SetSearch& search;
    ~BudgetScope() { search.set_reach_budget(std::nullopt); }
  } budget{search_};
  search_.set_reach_budget(SURE_FINISH_STEPS);
  bool fewest = true;
  try {
    for (int d = search_.fewest_guesses_bound(n); d < more; ++d) {
      if (!search_.finishes_within(codes.data(), n, d, history)) continue;
      const int reaching = search_.reaching_guess(codes.data(), n, d, history);
      if (reaching < 0) throw std::logic_error("no guess finishes a set that finishes");
      more = d;
      guess = space_.code_at(reaching);
    }
  } catch (const SearchInterrupted&) {
    fewest = false;
  }
  if (more > MOST_GUESSES_LIMIT) return std::nullopt;
  return SureFinish{more, guess, fewest};
}

Analysis::Analysis(Objective objective, const Rules& rules, int threads, std::optional<int> max_guesses)
    : engine_(std::make_unique<Engine>(objective, rules, threads, max_guesses)) {}
Analysis::~Analysis() = default;

Objective Analysis::objective() const { return engine_->objective(); }
const Rules& Analysis::rules() const { return engine_->rules(); }
std::optional<int> Analysis::max_guesses() const { return engine_->max_guesses(); }

std::size_t Analysis::memory_entries() const { return engine_->memory_entries(); }
std::uint64_t Analysis::rows_made() const { return engine_->rows_made(); }

GuessesLost guesses_lost(const RowGrade& grade) {
  return {std::max(0, grade.yours.lower - grade.best.total), grade.yours.total - grade.best.lower};
}

NoCodeFits::NoCodeFits() : std::invalid_argument("no code fits the rows") {}

NextGuess Analysis::best_guess(std::span<const Row> rows, Clock::time_point deadline) {
  return engine_->value(codes_fitting(rows, rules()), rows, deadline);
}

Figure Analysis::guess_total(std::span<const Row> rows, Code g, Clock::time_point deadline) {
  const CodeSet set = codes_fitting(rows, rules());
  if (set.none()) throw NoCodeFits();
  return engine_->guess_total(set, rows, g, deadline);
}

RowGrade Analysis::grade(std::span<const Row> before, const Row& row, Clock::time_point deadline) {
  const CodeSet set = codes_fitting(before, rules());
  RowGrade grade;
  grade.row = row;
  grade.codes_before = static_cast<int>(set.count());
  grade.codes_after = static_cast<int>((set & codes_fitting(row, rules())).count());
  const NextGuess best = engine_->value(set, before, deadline, Engine::Wanted::Guess);
  grade.best = best.figure;
  grade.best_guess = best.guess;
  grade.yours = engine_->guess_total(set, before, row.guess, deadline);
  // No guess beats the best there is: what was proven of the best bounds
  // every guess, so a range never makes a guess look better than the best.
  grade.yours.lower = std::max(grade.yours.lower, grade.best.lower);
  // Counting until one code is left, that code is already named: typing it
  // costs nothing, as the best play from there costs nothing.
  if (objective() == Objective::Named && grade.codes_before == 1) grade.yours = grade.best;
  // A search cut short may have found nothing as good as the row's guess:
  // then the row's guess is the best found.
  if (grade.yours.total <= grade.best.total) {
    grade.best.total = grade.yours.total;
    grade.best_guess = row.guess;
  }
  return grade;
}

Report Analysis::position(std::span<const Row> rows, Clock::time_point deadline) {
  Report report;
  report.objective = objective();
  const CodeSet set = codes_fitting(rows, rules());
  report.codes = engine_->space().codes_in(set);
  if (set.none()) {
    report.conflict = find_conflict(rows, rules());
    return report;
  }
  const Score exact = rules().exact();
  report.solved = std::any_of(rows.begin(), rows.end(), [exact](const Row& row) { return row.answer == exact; });
  const bool named_already = objective() == Objective::Named && report.codes.size() == 1;
  if (!report.solved && !named_already) report.best = engine_->value(set, rows, deadline);
  if (const auto limit = max_guesses()) {
    LimitStanding standing;
    standing.max_guesses = *limit;
    standing.guesses_made = static_cast<int>(rows.size());
    standing.sure = static_cast<int>(rows.size()) <= *limit;
    if (report.best && past_limit(report.best->figure.total)) {
      standing.sure = false;
      standing.settled = past_limit(report.best->figure.lower);
      report.best.reset();
    }
    // Found, perhaps by luck after the limit was lost: the review says so.
    if ((!standing.sure && standing.settled) || report.solved) standing.lost_at_row = row_that_lost_limit(rows, deadline);
    report.limit = standing;
  }
  if (!report.solved) report.sure = engine_->sure_finish(set, rows, deadline, report.best);
  return report;
}

namespace {

// Under rules of more codes than this the rows are graded within a share
// of the report's time; in the classic game and below, within all of it.
constexpr std::int64_t LARGEST_GAME_GRADED_IN_FULL = 5040;
constexpr int LARGE_GAME_GRADES_SHARE = 4;

// The rows that stand: all of them, or with a conflict those before the
// first row that no code fits together with the rows before it.
std::size_t rows_standing(std::span<const Row> rows, const Rules& rules) {
  CodeSet set = code_space(rules).every_code();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    set &= codes_fitting(rows[k], rules);
    if (set.none()) return k;
  }
  return rows.size();
}

}  // namespace

std::optional<int> Analysis::row_that_lost_limit(std::span<const Row> rows, Clock::time_point deadline) {
  const Score exact = rules().exact();
  const auto keeps = [&](std::size_t k) -> std::optional<bool> {
    // Found: kept when found within the limit.
    if (k > 0 && rows[k - 1].answer == exact) return static_cast<int>(k) <= *max_guesses();
    return engine_->keeps_limit(rows.first(k), deadline);
  };
  // Back from the last row, the later positions being the smaller: a
  // lucky answer may bring the limit within reach again, so the row that
  // lost it is the last after a position that kept it.
  std::optional<bool> after = keeps(rows.size());
  for (std::size_t k = rows.size(); k > 0 && after; --k) {
    const std::optional<bool> before = keeps(k - 1);
    if (before && *before && !*after) return static_cast<int>(k);
    after = before;
  }
  return std::nullopt;
}

Report Analysis::report(std::span<const Row> rows, Clock::time_point deadline) {
  const Clock::time_point start = Clock::now();
  Report report = position(rows, deadline);
  // Under rules larger than the classic game the rows are graded within a
  // quarter of the time at most: there the first rows are graded from the
  // whole game or most of it, which no search proves in seconds, and they
  // would otherwise hold every answer to the whole time.  What a grade
  // does not prove is shown as a range.
  Clock::time_point grades_until = deadline;
  if (rules().code_count() > LARGEST_GAME_GRADED_IN_FULL) {
    grades_until = std::min(deadline, Clock::now() + std::max(deadline - start, Clock::duration::zero()) /
                                                         LARGE_GAME_GRADES_SHARE);
  }
  const std::size_t standing = report.conflict ? rows_standing(rows, rules()) : rows.size();
  for (std::size_t k = 0; k < standing; ++k) {
    report.rows.push_back(grade(rows.first(k), rows[k], grades_until));
  }
  return report;
}

}  // namespace abguess
