// The exact cost of a set of candidates, by branch and bound.
//
// The cost of a set is the least total, over its secrets, of the guesses
// still to come; a guess splits the set by answer and costs one guess for
// every secret in it, so
//     cost(S) = min over every code g of  |S| + sum over answers of cost(S_answer)
// with two ways to end:
//   - Named: a secret is done once it is the only candidate left
//     (cost of one candidate: 0).  This is what abguess shows.
//   - Guessed: a secret is done once it has been guessed and answered
//     exactly (cost of one candidate: 1).  This is how published results count.
//
// Every code is a possible guess at every node, not only the candidates.
// Guesses are tried best-first by a lower bound.  Under a budget, each
// answer's set first gets one cheap look (its own bound, one level down)
// and only then are the sets searched, each with the budget that is left;
// a guess is dropped as soon as its bound reaches the best so far.  Solved
// sets are remembered (exact costs and lower bounds alike: a set's cost
// does not depend on how it was reached, so what is remembered serves
// every later question), and guesses
// that a relabelling of symbols and positions maps onto each other (one that
// keeps every earlier guess) are tried once.
//
// One SetSearch belongs to one thread.  The whole-game search runs one per
// thread; the analysis of a position keeps one for a whole session, so its
// memory makes each later question cheaper.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "search/answer_rows.h"
#include "search/search_game.h"
#include "search/search_memory.h"
#include "search/split_scan.h"
#include "solver/strategy_tree.h"

namespace abguess {

// A budget no cost reaches.
inline constexpr int UNBOUNDED = std::numeric_limits<int>::max() / 4;

// Under a limit on guesses, the cost of a set that no strategy finishes
// within the guesses left.  Far above any total (32768 codes times 20
// guesses is 655360) and low enough that twenty of them still add up
// below UNBOUNDED.
inline constexpr int BEYOND_LIMIT = 1 << 23;


// Thrown out of a search whose deadline has passed.  What the search had
// finished by then stays remembered and stays true.
struct SearchInterrupted : std::runtime_error {
  SearchInterrupted() : std::runtime_error("the search ran out of time") {}
};

// How long a search past its deadline may still take to build the
// strategy whose figure it shows beside the bound it proved; after that,
// the cheapest choices, which take milliseconds at most.
inline constexpr std::chrono::milliseconds FALLBACK_TIME{50};

// A guess added to the history for the parts below it, taken off again
// however the search of them ends.
class HistoryPush {
 public:
  HistoryPush(std::vector<int>& history, int guess) : history_(history) { history_.push_back(guess); }
  ~HistoryPush() { history_.pop_back(); }
  HistoryPush(const HistoryPush&) = delete;
  HistoryPush& operator=(const HistoryPush&) = delete;

 private:
  std::vector<int>& history_;
};

class SetSearch {
 public:
  using Clock = std::chrono::steady_clock;

  SetSearch(const SearchGame& game, Objective objective);
  ~SetSearch();
  SetSearch(const SetSearch&) = delete;
  SetSearch& operator=(const SetSearch&) = delete;

  const SearchGame& game() const { return game_; }
  Objective objective() const { return objective_; }
  // The most parts any guess splits any set into: the parts limit that
  // holds for every set.
  int max_parts() const { return scanner_.bounds().max_parts(); }

  // A set of at most two codes needs no search: its cost (one code is named,
  // or guessed; of two, one is guessed), and the guesses it needs at worst.
  int small_set_cost(int n) const;
  int small_set_worst(int n) const;

  // Searches from now on throw SearchInterrupted once `deadline` has passed;
  // nothing: no deadline.
  void set_deadline(std::optional<Clock::time_point> deadline) { deadline_ = deadline; }
  std::optional<Clock::time_point> deadline() const { return deadline_; }
  // Searches from now on also throw SearchInterrupted once *stop is true
  // (set from another thread, or a signal handler); nullptr: never.
  void set_stop(const std::atomic<bool>* stop) { stop_ = stop; }

  // From now on every strategy must finish every secret within `limit`
  // guesses in all, counted by the objective's rule, the guesses of a
  // history included; a set that cannot costs BEYOND_LIMIT.  Nothing: no
  // limit.  What was remembered before is forgotten.
  void set_max_guesses(std::optional<int> limit);
  std::optional<int> max_guesses() const { return max_guesses_; }

  // True when some strategy finishes every secret of `set` within
  // `guesses` more guesses (guess_limit.cpp).
  bool finishes_within(const CodeIndex* set, int n, int guesses, std::vector<int>& history);
  // Fewer guesses than this finish no set of n codes: what the most parts
  // a guess makes can split into single codes.
  int fewest_guesses_bound(int n) const;
  // The first guess, the set's own codes first and each in code order,
  // after which every part finishes within `guesses` - 1 more guesses; -1
  // when none does.  The same set and history always give the same guess.
  int reaching_guess(const CodeIndex* set, int n, int guesses, std::vector<int>& history);
  // From now on the work of finishes_within() is counted, as the answers
  // of guesses to codes it weighs, and past `steps` of them it throws
  // SearchInterrupted; nothing: no such budget.  A count of work rather
  // than a time, so that what fits in it is the same on every machine.
  std::uint64_t reach_steps() const { return reach_steps_; }
  void set_reach_budget(std::optional<std::uint64_t> steps) {
    reach_budget_ = steps;
    reach_steps_ = 0;
  }

  // The cost of `set` when it is below `beta` (then *best_guess, if given,
  // is a guess reaching it), or else a lower bound that is at least beta.
  // `history` is the guesses that led to the set: relabellings keeping each
  // of them keep the set.
  int solve(const CodeIndex* set, int n, int beta, int parts_limit, std::vector<int>& history, int* best_guess);

  // The cost of guessing g at `set` when it is below `beta`, or else a
  // lower bound that is at least beta.  `parts` is room for n codes.
  int guess_cost(const CodeIndex* set, int n, int g, int beta, int parts_limit, std::vector<int>& history,
                 CodeIndex* parts);

  // What is remembered of a set reached after `history`, if anything.
  std::optional<Known> known(const CodeIndex* set, int n, const std::vector<int>& history) const;
  // A lower bound on the cost of `set` from what is remembered of the
  // parts each guess makes, without searching: true even when a search of
  // it was interrupted.  Past the deadline it stops weighing guesses and
  // gives what is known of the set itself and its size bound.
  int lower_bound(const CodeIndex* set, int n, const std::vector<int>& history);

  // The strategy writer (strategy_writer.cpp), from what the search solved.
  //
  // The first guess, in a fixed order, that reaches the least cost of
  // `set`.  Which of several equally good guesses a search meets first
  // depends on what earlier searches left in memory (and, with threads
  // sharing a search, on their timing); this one depends only on the set
  // and its history, so what is shown and written is always the same.
  // Searches what it has not solved yet.
  int first_best_guess(const CodeIndex* set, int n, std::vector<int>& history);

  // Under a limit, from now on first_best_guess() takes, of the guesses
  // reaching the least cost, one leaving the fewest secrets to the last
  // guess the limit allows (a tie-break of strategies of equal total).
  void set_fewest_at_last(bool on) { fewest_at_last_ = on; }
  // Under a limit, the fewest secrets of `set` that any strategy of its
  // least cost leaves to the last guess the limit allows; *guess, if
  // given, gets the first guess, in the fixed order, that does it.
  // Searches what it has not solved yet.
  int secrets_at_last(const CodeIndex* set, int n, std::vector<int>& history, int* guess = nullptr);

  // The most guesses any secret of `set` still needs under the strategy
  // that takes first_best_guess() at every set.  Searches what it has not
  // solved yet.
  int worst_case(const CodeIndex* set, int n, std::vector<int>& history);

  // Writes the decisions below `set` into `out`; returns the index of the
  // node deciding `set`, or NO_NODE when nothing is left to decide (Named:
  // at most one candidate; Guessed: the answer is exact or impossible).  The
  // guess at each set is the first, in a fixed order, that reaches its
  // least cost, so the same search always writes the same strategy.
  std::int32_t extract(const CodeIndex* set, int n, std::vector<int>& history, StrategyTree& out);
  // The same, with g as the guess at `set`.
  std::int32_t extract_guessing(const CodeIndex* set, int n, int g, std::vector<int>& history, StrategyTree& out);

  // The guesses to weigh at `set` after `history`, best first by their
  // size bounds, with the parts limit for the sets below; `lowers`, if
  // given, gets each guess's bound.
  std::vector<int> ordered_guesses(const CodeIndex* set, int n, const std::vector<int>& history, int& parts_limit,
                                   std::vector<int>* lowers = nullptr);
  // Equal for two guesses that split `set` into the same parts, which then
  // cost the same.
  std::uint64_t partition_hash(int g, const CodeIndex* set, int n);

  // Keeps `cost` as the exact cost of `set`, reached by guessing `guess`:
  // for a set whose guesses were searched elsewhere (by other threads).
  void remember_solved(const CodeIndex* set, int n, const std::vector<int>& history, int cost, int guess);
  // Takes over everything `other` (a search of the same game and
  // objective) remembers, keeping the better of two answers for a set, and
  // leaves `other` with nothing.
  void absorb(SetSearch& other);

  // Splits `set` by the answers to g into `out`, grouped by answer;
  // part_start[a] .. part_start[a + 1] is answer a's part.
  void split(int g, const CodeIndex* set, int n, CodeIndex* out, std::array<int, MAX_ANSWER_CLASSES + 1>& part_start);

  std::uint64_t positions() const { return positions_; }
  // Forgets every set solved or bounded, so that the next search starts
  // as a new one would (keeping the rows of answers already worked out).
  void forget() { memory_.clear(); }

  // Bounds what is remembered to about `entries` sets (see SearchMemory);
  // by default everything is kept.
  void set_memory_limit(std::size_t entries) { memory_.set_limit(entries); }
  std::size_t memory_entries() const { return memory_.size(); }
  // Rows of answers worked out so far (see AnswerRows).
  std::uint64_t rows_made() const { return rows_.rows_made(); }

 private:
  struct Scratch;
  struct Node;

  std::optional<int> recall(Node& node, int* best_guess) const;
  bool settle_by_candidates(Node& node);
  int weigh_guesses(Node& node, const std::vector<int>& history, Scratch& scratch);
  int search_guesses(Node& node, Scratch& scratch, int child_parts_limit, std::vector<int>& history, int* chosen);
  int remember_exact(const Node& node, int cost, int guess, int* best_guess);
  int remember_lower(const Node& node, int lower);
  int first_look(const CodeIndex* set, int n, int parts_limit, std::vector<int>& history);
  static int weighed_floor(const Node& node, const Scratch& scratch);

  bool named() const { return objective_ == Objective::Named; }
  int part_bound(int size, AnswerClass answer, int parts_limit) const {
    return scanner_.part_bound(size, answer, parts_limit);
  }
  bool settled(int size, AnswerClass answer) const { return scanner_.settled(size, answer); }
  SetKey key_of(const CodeIndex* set, int n) const;
  // The key under which a set reached after `guesses_made` guesses is
  // remembered: under a limit its cost depends on the guesses left too.
  SetKey key_at(const CodeIndex* set, int n, std::size_t guesses_made) const;
  SetKey key_at(SetKey key, std::size_t guesses_made) const;

  // The limit on guesses (guess_limit.cpp).
  bool limited() const { return max_guesses_.has_value(); }
  int guesses_left(std::size_t guesses_made) const { return *max_guesses_ - static_cast<int>(guesses_made); }
  // True when the guesses left allow no pair to be split and finished:
  // every part of the next guess must be a single code.
  bool on_last_split(int guesses) const { return guesses <= (named() ? 1 : 2); }
  // The cost of a set that can be finished within guesses that leave no
  // room but to split it into single codes.
  int last_split_cost(const CodeIndex* set, int n, const std::vector<int>& history, int* best_guess);
  // Most secrets any strategy finishes within `guesses` guesses.
  std::int64_t within_capacity(int guesses, int parts_limit) const;
  void remember_reach(const SetKey& key, int guesses, bool finishes);
  // A guess leaving each code of `set` alone in its part, one of the set's
  // own when there is one; -1 when none does.
  int single_codes_split(const CodeIndex* set, int n, const std::vector<int>& history);
  void spend_reach_work(std::size_t guesses, int n);
  bool splits_into_single_codes(int g, const CodeIndex* set, int n);
  bool any_reaches(const CodeIndex* set, int n, const std::vector<int>& candidates, int guesses,
                   std::int64_t room_below, int parts_below, std::size_t most_tried,
                   std::vector<int>& history);
  bool finishes_within(const CodeIndex* set, int n, int guesses, int parts_limit, std::vector<int>& history);
  // Checks every part of g's split at `set` (grouped as split() groups
  // them) against the guesses left after g, largest first.
  bool parts_finish_within(const CodeIndex* parts, const std::array<int, MAX_ANSWER_CLASSES + 1>& start,
                           int guesses, int parts_limit, std::vector<int>& history);
  Scratch& scratch_at(std::size_t depth);
  const std::vector<int>& guesses_to_try(const CodeIndex* set, int n, const std::vector<int>& history,
                                         Scratch& scratch) const;
  // The symbols no code of the set holds, when there are two or more of
  // them (else none): guesses differing only in which of them they hold
  // split the set alike.
  std::uint32_t interchangeable_symbols(const CodeIndex* set, int n) const;
  // Keeps the first of each group of `guesses` that differ only in which
  // of the `interchangeable` symbols they hold.
  void drop_alike(std::vector<int>& guesses, std::uint32_t interchangeable) const;
  // One guess of each set that relabellings keeping the history's answers
  // map onto each other, kept for reuse under `key`, the history's.
  // True when that is every code.
  bool guesses_after(const std::vector<std::uint32_t>& key, const std::vector<int>& history,
                     const std::vector<int>& answers, std::vector<int>& out) const;
  // Keeps a list of guesses for reuse under `key`, within the bound on
  // what is kept.
  void keep_guesses(std::vector<std::uint32_t> key, const std::vector<int>& guesses) const;
  CodeIndex* allocate(int n);
  bool time_is_up() const;
  void check_deadline() const;

  const SearchGame& game_;
  Objective objective_;
  AnswerRows rows_;  // before the scanner, which reads them
  SplitScanner scanner_;
  std::vector<SetKey> code_keys_;
  int classes_;
  AnswerClass exact_;
  SearchMemory memory_;
  // The guesses worth weighing after each history (its guesses with their
  // answers, sorted), as guesses_to_try works them out.
  struct HistoryKeyHash {
    std::size_t operator()(const std::vector<std::uint32_t>& key) const {
      std::size_t hash = key.size();
      for (const std::uint32_t part : key) hash = hash * 0x9E3779B97F4A7C15ull + part;
      return hash;
    }
  };
  mutable std::unordered_map<std::vector<std::uint32_t>, std::vector<int>, HistoryKeyHash> canonical_guesses_;
  mutable std::size_t canonical_guesses_kept_ = 0;  // guesses in all its lists
  std::vector<std::uint32_t> code_symbols_;  // the symbols of each code, one bit each
  // Marks of the guesses drop_alike has met, by their symbols with the
  // interchangeable ones written alike; a mark counts when it equals the
  // pass's number, so no pass clears them.
  mutable std::vector<std::uint32_t> alike_marks_;
  mutable std::uint32_t alike_pass_ = 0;
  std::vector<CodeIndex> arena_;
  std::vector<AnswerClass> answer_scratch_;  // one guess's answers to a set, split or hashed
  std::size_t arena_top_ = 0;
  std::vector<std::unique_ptr<Scratch>> scratch_;
  std::uint64_t positions_ = 0;
  std::optional<Clock::time_point> deadline_;
  const std::atomic<bool>* stop_ = nullptr;

  std::optional<int> max_guesses_;
  bool fewest_at_last_ = false;
  std::optional<std::uint64_t> reach_budget_;
  std::uint64_t reach_steps_ = 0;
  std::vector<SetKey> guesses_left_keys_;  // one per count of guesses left
  // What is proven of each set under limits: it cannot be finished within
  // `fails_within` guesses, and can within `finishes_within`.
  struct Reach {
    int fails_within = 0;
    int finishes_within = MOST_GUESSES_LIMIT + 1;
  };
  struct SetKeyHash {
    std::size_t operator()(const SetKey& key) const { return static_cast<std::size_t>(key.first); }
  };
  std::unordered_map<SetKey, Reach, SetKeyHash> reach_;
  // secrets_at_last() of each set already worked out, with its guess.
  std::unordered_map<SetKey, std::pair<int, int>, SetKeyHash> at_last_;
  std::vector<std::unique_ptr<std::vector<CodeIndex>>> within_rooms_;  // one per depth
  std::vector<std::uint8_t> in_set_marks_;            // the set being weighed, by code
  std::vector<SplitSummary> single_code_splits_;
};

}  // namespace abguess
