#include "web_engine.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/adversary.h"
#include "analysis/analysis.h"
#include "text/answer_reader.h"
#include "core/code_set.h"
#include "text/dialogue_text.h"
#include "solver/evaluation.h"
#include "analysis/game_record.h"
#include "text/guess_reader.h"
#include "analysis/host.h"
#include "text/line_input.h"
#include "core/notation.h"
#include "solver/optimal_strategy.h"
#include "text/play_text.h"
#include "solver/random.h"
#include "text/report_format.h"
#include "analysis/review.h"
#include "text/row_reader.h"
#include "core/rules.h"
#include "search/search_game.h"
#include "core/store.h"
#include "solver/strategies.h"

namespace abguess::web {

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A search's time when the page gives none, as in the console programs,
// and the range a page may give.
constexpr double DEFAULT_BUDGET_SECONDS = 2.0;
constexpr double SHORTEST_BUDGET_SECONDS = 0.01;
constexpr double LONGEST_BUDGET_SECONDS = 60.0;
// Codes listed by name when at most this many are left.
constexpr int CODES_LISTED = 10;
// Longest text taken in any field (room for a paste of many rows), and
// most entries in any list: anything longer is refused with its reason,
// never parsed in part.
constexpr std::size_t LONGEST_TEXT = 4000;
constexpr std::size_t MOST_ENTRIES = 100;

// A request the engine refuses: its reason goes back as {"error": ...}.
struct BadRequest : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The fields of a request, each read as what it must be: a field of the
// wrong kind or out of range is refused with its reason, never converted
// (4.9 is no whole number, true no number at all).
class Fields {
 public:
  explicit Fields(const json& object, std::string where = {}) : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) throw BadRequest(named("") + "must be an object");
  }

  bool has(const char* name) const { return object_.contains(name); }

  std::string text(const char* name, const std::string& fallback = {}) const {
    if (!has(name)) return fallback;
    return checked_text(object_.at(name), name);
  }

  bool flag(const char* name, bool fallback) const {
    if (!has(name)) return fallback;
    const json& value = object_.at(name);
    if (!value.is_boolean()) throw BadRequest(named(name) + "must be true or false");
    return value.get<bool>();
  }

  // `called`, if given, names the field as the page's form does, in a
  // sentence of its own.
  std::int64_t whole(const char* name, std::int64_t fallback, std::int64_t least, std::int64_t most,
                     const std::string& called = {}) const {
    if (!has(name)) return fallback;
    const json& value = object_.at(name);
    const std::string reason =
        sentence(name, called, "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most));
    if (value.is_number_unsigned()) {
      const auto number = value.get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(most)) throw BadRequest(reason);
      return static_cast<std::int64_t>(number);
    }
    if (!value.is_number_integer()) throw BadRequest(reason);
    const auto number = value.get<std::int64_t>();
    if (number < least || number > most) throw BadRequest(reason);
    return number;
  }

  double seconds(const char* name, double fallback, double least, double most, const std::string& called = {}) const {
    if (!has(name)) return fallback;
    const json& value = object_.at(name);
    const double number = value.is_number() ? value.get<double>() : -1;
    // NaN fails both comparisons.
    if (!(number >= least && number <= most)) {
      throw BadRequest(sentence(name, called, "must be a number from " + plain_number(least) + " to " + plain_number(most)));
    }
    return number;
  }

  std::vector<std::string> texts(const char* name) const {
    std::vector<std::string> texts;
    if (!has(name)) return texts;
    const json& list = object_.at(name);
    if (!list.is_array()) throw BadRequest(named(name) + "must be a list");
    if (list.size() > MOST_ENTRIES) {
      throw BadRequest(named(name) + "holds at most " + std::to_string(MOST_ENTRIES) + " entries, not " +
                       std::to_string(list.size()));
    }
    for (const json& item : list) texts.push_back(checked_text(item, name));
    return texts;
  }

  const json& object(const char* name) const { return object_.at(name); }

 private:
  std::string sentence(const char* name, const std::string& called, const std::string& rest) const {
    return called.empty() ? named(name) + rest : called + " " + rest + ".";
  }
  std::string named(const std::string& name) const {
    const std::string full = where_.empty() ? name : name.empty() ? where_ : where_ + "." + name;
    return full.empty() ? "a request " : full + " ";
  }
  static std::string plain_number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  }
  std::string checked_text(const json& value, const char* name) const {
    if (!value.is_string()) throw BadRequest(named(name) + "must be text");
    std::string text = value.get<std::string>();
    if (text.size() > LONGEST_TEXT) {
      throw BadRequest(named(name) + "is longer than " + std::to_string(LONGEST_TEXT) + " characters");
    }
    return text;
  }

  const json& object_;
  std::string where_;
};

// Why rules within the form's ranges cannot be played, in the page's words.
std::string too_few_symbols_text(const Rules& rules) {
  return "A code of " + std::to_string(rules.positions) + " different symbols needs at least " +
         std::to_string(rules.positions) + " symbols, not " + std::to_string(rules.symbols) +
         ": give more symbols, fewer positions, or allow repeats.";
}

Notation notation_of(const Fields& request) {
  Rules rules;
  std::string alphabet;
  if (request.has("rules")) {
    const Fields given(request.object("rules"), "rules");
    rules.positions =
        static_cast<int>(given.whole("positions", rules.positions, FEWEST_POSITIONS, MOST_POSITIONS, "Positions"));
    rules.symbols = static_cast<int>(given.whole("symbols", rules.symbols, FEWEST_SYMBOLS, MOST_SYMBOLS, "Symbols"));
    rules.repeats = given.flag("repeats", rules.repeats);
    alphabet = given.text("alphabet");
  }
  if (rules_fault(rules) != RulesFault::None) throw BadRequest(too_few_symbols_text(rules));
  if (alphabet.empty()) return Notation(rules);
  if (!alphabet_fits(alphabet, rules.symbols)) {
    throw BadRequest("The alphabet needs " + std::to_string(rules.symbols) +
                     " different letters or digits, one for each symbol, not '" + alphabet + "'.");
  }
  return Notation(rules, alphabet);
}

Objective objective_of(const Fields& request) {
  const auto objective = parse_objective(request.text("objective", "named"));
  if (!objective) throw BadRequest("objective is named or guessed");
  return *objective;
}

// max_guesses: every code found within so many guesses; 0 or none: no limit.
std::optional<int> max_guesses_of(const Fields& request) {
  const auto limit = static_cast<int>(request.whole("max_guesses", 0, 0, MOST_GUESSES_LIMIT, "The limit on guesses"));
  if (limit == 0) return std::nullopt;
  return limit;
}

Clock::duration budget_of(const Fields& request) {
  const double seconds = request.seconds("budget", DEFAULT_BUDGET_SECONDS, SHORTEST_BUDGET_SECONDS,
                                         LONGEST_BUDGET_SECONDS, "Seconds per search");
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::uint32_t seed_of(const Fields& request) {
  return static_cast<std::uint32_t>(request.whole("seed", 0, 0, UINT32_MAX));
}

// The page searches fewer codes than the programs do: a phone gives a page
// a few hundred megabytes, and a game's table of answers takes the square
// of its codes in bytes (100 MB at 10000 codes, 1 GB at 32768).
constexpr std::int64_t PAGE_MOST_SEARCHED_CODES = 10000;

std::optional<std::string> page_search_problem(const Rules& rules) {
  if (rules.positions <= MAX_POSITIONS && rules.code_count() <= PAGE_MOST_SEARCHED_CODES) return std::nullopt;
  return "The page's exact analysis takes games of at most " + std::to_string(MAX_POSITIONS) + " positions and " +
         std::to_string(PAGE_MOST_SEARCHED_CODES) + " codes, as many as a phone's memory holds; these rules have " +
         std::to_string(rules.positions) + (rules.positions == 1 ? " position and " : " positions and ") +
         std::to_string(rules.code_count()) + " codes.";
}

// The page's limit, in its words; empty when the rules are within it.
std::string search_problem_in_words(const Rules& rules) { return page_search_problem(rules).value_or(""); }

void require_searchable(const Rules& rules) {
  if (page_search_problem(rules)) throw BadRequest(search_problem_in_words(rules));
}

// The searches keep what they learnt between requests of the same rules:
// the next position of a game is then mostly known already.  Only the
// rules in use keep their searches: a page that moves on to other rules
// lets go of the old ones, tables of answers and all, so that its memory
// (which WebAssembly never gives back) holds one rule set's at a time.
using RulesKey = std::tuple<int, int, bool>;
RulesKey key_of(const Rules& rules) { return {rules.positions, rules.symbols, rules.repeats}; }

// An analysis of each objective and limit on guesses in use; a page that
// tries limit after limit keeps a few of them only.
constexpr std::size_t MOST_ANALYSES_KEPT = 4;

struct Searches {
  std::optional<RulesKey> rules;
  std::map<std::pair<Objective, int>, std::unique_ptr<Analysis>> analyses;
  std::unique_ptr<ParSearch> pars;
};

Searches& searches_for(const Rules& rules) {
  static Searches searches;
  if (searches.rules != key_of(rules)) {
    searches.analyses.clear();
    searches.pars.reset();
    searches.rules = key_of(rules);
  }
  return searches;
}

Analysis& analysis_for(const Rules& rules, Objective objective, std::optional<int> max_guesses = std::nullopt) {
  auto& analyses = searches_for(rules).analyses;
  const std::pair<Objective, int> key{objective, max_guesses.value_or(0)};
  if (!analyses.contains(key) && analyses.size() >= MOST_ANALYSES_KEPT) analyses.clear();
  auto& analysis = analyses[key];
  if (!analysis) analysis = std::make_unique<Analysis>(objective, rules, 1, max_guesses);
  return *analysis;
}

ParSearch& pars_for(const Rules& rules) {
  auto& pars = searches_for(rules).pars;
  if (!pars) pars = std::make_unique<ParSearch>(true, rules);
  return *pars;
}

json text_lines(const std::vector<std::string>& lines) {
  json list = json::array();
  for (const std::string& line : lines) list.push_back(line);
  return list;
}

// "1 code", "12 codes".
std::string codes_text(std::int64_t codes) { return std::to_string(codes) + (codes == 1 ? " code" : " codes"); }

// --- describe -------------------------------------------------------------
// The rules as the page shows them: what a code is, an example, how many
// codes there are, whether the exact search takes them, what is built in.
json describe(const Fields& request) {
  const Notation notation = notation_of(request);
  // The seconds per search are set with the rules: a wrong value is told
  // there, not at the first search.
  budget_of(request);
  const Rules& rules = notation.rules();
  const bool searchable = !page_search_problem(rules);
  json reply{{"kind", notation.kind()},
             {"example", notation.example()},
             {"alphabet", notation.alphabet()},
             {"codes", rules.code_count()},
             {"summary", notation.kind() + ", " + codes_text(rules.code_count())},
             {"searchable", searchable},
             {"optimal_named", compiled_optimal_strategy(rules, Objective::Named) != nullptr},
             {"optimal_guessed", compiled_optimal_strategy(rules, Objective::Guessed) != nullptr},
             {"counting_named", counting_text(Objective::Named, rules)},
             {"counting_guessed", counting_text(Objective::Guessed, rules)},
             {"play_greeting", play_greeting(notation, false, Front::Page)},
             {"adversary_greeting", play_greeting(notation, true, Front::Page)}};
  if (!searchable) {
    const std::string problem = search_problem_in_words(rules);
    reply["search_problem"] = problem;
    reply["no_search"] = "No hints and no review here. " + problem;
    reply["no_coach"] = "These rules are too large for the coach. " + problem;
  }
  return reply;
}

// --- solver ---------------------------------------------------------------
// abguess's game: the program guesses, the page sends the answers.
//   strategy: "classic" | "optimal"; objective (for optimal); seed, or
//   first: the first guess; answers: the answers accepted so far, as text;
//   input: an answer just typed ("1 2", "1A2B") or "undo".
// Replies with the accepted answers (to keep), the turns, the guess shown
// now or the result, and `refused` with the reason when the input was
// refused, which changes nothing.

StrategyChoice strategy_choice(const Fields& request, const Rules& rules) {
  const std::string name = request.text("strategy", "classic");
  if (name == "classic") return StrategyChoice{};
  if (name != "optimal") throw BadRequest("strategy is classic or optimal");
  auto tree = compiled_optimal_strategy(rules, objective_of(request));
  if (!tree) throw BadRequest("No optimal strategy is built in for these rules; play the classic one.");
  return StrategyChoice{name, tree};
}

class SolverGame {
 public:
  SolverGame(const Notation& notation, const StrategyChoice& choice) : notation_(notation), strategy_(make_strategy(choice)) {
    reset(store_, notation.rules());
  }

  void start(const Fields& request) {
    const std::string first = request.text("first");
    if (first.empty()) {
      shown_ = store_.l[static_cast<std::size_t>(drawn_first_slot(seed_of(request), store_, *strategy_))];
      return;
    }
    const auto code = notation_.parse(first);
    if (!code) throw BadRequest(not_a_guess_text(notation_));
    if (!strategy_->plays_from(*code)) {
      throw BadRequest("This strategy plays from first guesses shaped like " +
                       notation_.text(*strategy_->own_first_guess()) + ", not " + notation_.text(*code) + ".");
    }
    shown_ = *code;
  }

  // The reason the answer is refused, or nothing when it was taken.
  std::optional<std::string> answer(const std::string& text) {
    if (done()) return "The code is found; start a new game.";
    std::istringstream in(text);
    const AnswerRead read = read_answer(in);
    if (read.outcome != ReadOutcome::Answer) return std::string(NOT_AN_ANSWER);
    const std::int64_t value = response_value(read.a, read.b);
    // The page names the answer typed, since it may have come from the
    // buttons as well as the keyboard.
    if (!is_possible_score(notation_.rules(), value)) return typed_answer_impossible_text(notation_.rules(), read.a, read.b);
    if (auto refusal = answer_refusal(store_, shown_, value, notation_)) return refusal;
    const auto score = static_cast<Score>(value);
    filter(store_, shown_, score);
    turns_.push_back({shown_, score});
    if (!done()) shown_ = strategy_->next_guess(turns_, store_);
    return std::nullopt;
  }

  bool done() const { return store_.ln <= 1; }

  json reply() const {
    json answers = json::array();
    json turns = json::array();
    for (const Row& turn : turns_) {
      answers.push_back(answer_text(turn.answer));
      turns.push_back({{"guess", notation_.text(turn.guess)}, {"answer", answer_text(turn.answer)}});
    }
    json reply{{"answers", answers}, {"turns", turns}, {"codes_left", store_.ln}, {"done", done()}};
    if (done()) {
      const std::string found = notation_.text(store_.l[0]);
      reply["found"] = found;
      reply["guesses"] = turns_.size();
      reply["result"] = std::string(RESULT_PREFIX) + found + "." + std::string(RESULT_COUNT) +
                        std::to_string(turns_.size()) + ".";
    } else {
      reply["guess"] = notation_.text(shown_);
      // The optimal strategy may guess a code already ruled out.
      reply["note"] = find_slot(store_, shown_) < 0
                          ? "This guess cannot be the code; it splits the " + codes_text(store_.ln) + " left best."
                          : codes_text(store_.ln) + (store_.ln == 1 ? " is" : " are") + " still possible.";
    }
    return reply;
  }

 private:
  const Notation& notation_;
  std::unique_ptr<Strategy> strategy_;
  Store store_;
  std::vector<Row> turns_;
  Code shown_ = 0;
};

json solver(const Fields& request) {
  const Notation notation = notation_of(request);
  const StrategyChoice choice = strategy_choice(request, notation.rules());
  std::vector<std::string> answers = request.texts("answers");
  const std::string input = request.text("input");
  std::optional<std::string> refused;
  if (command_word(input) == "undo") {
    if (answers.empty()) {
      refused = std::string(NOTHING_TO_UNDO);
    } else {
      answers.pop_back();
    }
  }
  SolverGame game(notation, choice);
  game.start(request);
  for (const std::string& answer : answers) {
    if (const auto problem = game.answer(answer)) throw BadRequest("An earlier answer is refused: " + *problem);
  }
  if (!input.empty() && command_word(input) != "undo") refused = game.answer(input);
  json reply = game.reply();
  if (refused) reply["refused"] = *refused;
  return reply;
}

// --- distribution ---------------------------------------------------------
// The chosen strategy against every secret from one first guess, counted
// as the objective counts (abguess-eval's figures): guesses shown, or
// under guessed every guess until the code is answered exactly.
json distribution(const Fields& request) {
  const Notation notation = notation_of(request);
  const StrategyChoice choice = strategy_choice(request, notation.rules());
  const auto first = notation.parse(request.text("first"));
  if (!first) throw BadRequest(not_a_guess_text(notation));
  const auto strategy = make_strategy(choice);
  if (!strategy->plays_from(*first)) throw BadRequest("This strategy does not play from " + notation.text(*first) + ".");
  const StrategyResult result = evaluate_first_guess(*first, *strategy, notation.rules());
  const bool with_final = choice.tree != nullptr && choice.tree->objective == Objective::Guessed;
  const GuessTally& tally = with_final ? result.tally_with_final : result.tally;
  const std::string unit = with_final ? "guesses" : "guesses shown";
  json bars = json::array();
  for (std::size_t n = 1; n < tally.secrets_by_guesses.size(); ++n) {
    const std::int64_t secrets = tally.secrets_by_guesses[n];
    bars.push_back({{"guesses", n},
                    {"secrets", secrets},
                    {"label", std::to_string(secrets) + (secrets == 1 ? " secret" : " secrets") + " found in " +
                                  std::to_string(n) + (n == 1 ? (with_final ? " guess" : " guess shown") : " " + unit)}});
  }
  char mean[32];
  std::snprintf(mean, sizeof mean, "%.4f", static_cast<double>(tally.guesses()) / static_cast<double>(tally.games()));
  return {{"first", notation.text(*first)},
          {"secrets", tally.games()},
          {"guesses", tally.guesses()},
          {"counts", with_final ? "every guess until the code is answered exactly" : "guesses shown"},
          {"bars", bars},
          {"caption", "Every secret (" + std::to_string(tally.games()) + "), by " +
                          (with_final ? std::string("guesses until it is answered exactly") : unit) + ", from " +
                          notation.text(*first) + ": mean " + mean + " (" + std::to_string(tally.guesses()) +
                          " in all)"}};
}

// --- play and review ------------------------------------------------------
// abguess-play's game: the program holds a secret drawn from `seed`, or
// with `evil` plays the honest adversary, under any rules; hints and the
// review under rules the exact search takes.
//   moves: what was played so far, each a guess, "undo" or "hint";
//   input: a line just typed, a guess or one of hint, left, undo, give up.
// Replies with the moves to keep, every guess played with its answer
// (those taken back marked), the lines said for the input, and once the
// game is over the secret.  The review is its own request, since it
// searches.

class PlayGame {
 public:
  PlayGame(const Fields& request, const Notation& notation)
      : notation_(notation),
        adversary_(request.flag("evil", false)),
        max_guesses_(max_guesses_of(request)),
        game_(adversary_ ? Host::adversary(notation.rules())
                         : Host::holding(drawn_secret(seed_of(request), notation.rules()), notation.rules())) {}

  // Plays a line; the lines said go to `said` (which replay leaves out).
  void play(const std::string& line, const Fields& request, std::vector<std::string>* said) {
    const auto say = [said](const std::string& text) {
      if (said) said->push_back(text);
    };
    if (over_) {
      say("The game is over; start a new one.");
      return;
    }
    const std::string word = command_word(line);
    if (word == "undo" && max_guesses_) {
      say(no_take_back_text(*max_guesses_));
    } else if (word == "undo") {
      const std::optional<Code> taken = game_.take_back();
      if (!taken) {
        say(std::string(NOTHING_TO_TAKE_BACK));
        return;
      }
      moves_.push_back("undo");
      say(took_back_text(notation_, *taken));
    } else if (word == "hint") {
      game_.note_hint();
      moves_.push_back("hint");
      if (said) {
        // A hint of several lines is said line by line, as the console does.
        std::istringstream lines(hint(request));
        for (std::string line; std::getline(lines, line);) say(line);
      }
    } else if (word == "left") {
      say(codes_left_line(code_space(notation_.rules()).codes_in(host().codes_left()), CODES_LISTED, notation_));
    } else if (word == "give up" || word == "giveup") {
      moves_.push_back("give up");
      over_ = true;
      say(secret_was_text(notation_, host().secret()));
    } else {
      const GuessRead read = read_guess(line, notation_);
      if (read.problem != GuessProblem::None) {
        refused_ = read.problem == GuessProblem::NotAGuess ? not_a_guess_text(notation_)
                                                           : not_a_play_text(notation_, Front::Page);
        say(*refused_);
        return;
      }
      take_guess(read.code, say);
    }
  }

  bool over() const { return over_; }
  std::optional<int> max_guesses() const { return max_guesses_; }
  // Under a limit, every guess it allows was played without finding it.
  bool out_of_guesses() const {
    return max_guesses_ && !host().found() && static_cast<int>(played().size()) >= *max_guesses_;
  }
  const std::vector<Row>& rows() const { return host().rows(); }
  bool found() const { return host().found(); }
  const std::vector<PlayedGuess>& played() const { return game_.played(); }

  json reply() const {
    json rows = json::array();
    for (const PlayedGuess& guess : played()) {
      rows.push_back({{"guess", notation_.text(guess.row.guess)},
                      {"answer", answer_text(guess.row.answer)},
                      {"taken_back", guess.taken_back},
                      {"hinted", guess.hinted}});
    }
    json reply{{"moves", text_lines(moves_)},
               {"rows", rows},
               {"over", over_},
               {"found", found()},
               {"codes_left", host().codes_left().count()}};
    if (over_) reply["secret"] = notation_.text(host().secret());
    // A line that is neither a guess nor a command: the page keeps it in
    // its field to be put right.
    if (refused_) reply["refused"] = *refused_;
    return reply;
  }

 private:
  // The secret for a seed, drawn as abguess-play draws its first.
  static Code drawn_secret(std::uint32_t seed, const Rules& rules) {
    DrawGenerator generator(seed);
    const CodeSpace& space = code_space(rules);
    return space.code_at(draw_below(generator, space.size()));
  }

  const Host& host() const { return game_.host(); }

  template <class Say>
  void take_guess(Code g, const Say& say) {
    const Row row = game_.guess(g);
    moves_.push_back(notation_.text(g));
    say(notation_.text(row.guess) + ": " + answer_text(row.answer));
    if (!host().found()) {
      if (out_of_guesses()) {
        over_ = true;
        say(out_of_guesses_text(*max_guesses_));
        say(secret_was_text(notation_, host().secret()));
      }
      return;
    }
    over_ = true;
    say(found_text(notation_, g, played().size(), game_.taken_back()));
  }

  std::string hint(const Fields& request) {
    if (page_search_problem(notation_.rules())) return "No hints here. " + search_problem_in_words(notation_.rules());
    const Clock::time_point deadline = Clock::now() + budget_of(request);
    if (adversary_) return par_hint_text(notation_, pars_for(notation_.rules()).par(host().rows(), deadline));
    const Report position =
        analysis_for(notation_.rules(), objective_of(request), max_guesses_).position(host().rows(), deadline);
    return hint_text(notation_, position);
  }

  const Notation& notation_;
  bool adversary_;
  std::optional<int> max_guesses_;
  GameRecord game_;
  std::vector<std::string> moves_;
  bool over_ = false;
  std::optional<std::string> refused_;
};

PlayGame replayed_game(const Fields& request, const Notation& notation) {
  PlayGame game(request, notation);
  for (const std::string& move : request.texts("moves")) game.play(move, request, nullptr);
  return game;
}

json play(const Fields& request) {
  const Notation notation = notation_of(request);
  PlayGame game = replayed_game(request, notation);
  std::vector<std::string> said;
  const std::string input = request.text("input");
  if (!input.empty()) game.play(input, request, &said);
  json reply = game.reply();
  reply["said"] = text_lines(said);
  return reply;
}

json review(const Fields& request) {
  const Notation notation = notation_of(request);
  const PlayGame game = replayed_game(request, notation);
  if (game.played().empty()) return {{"lines", json::array()}};
  if (page_search_problem(notation.rules())) {
    return {{"lines", json::array({"No review here. " + search_problem_in_words(notation.rules())})}};
  }
  const Clock::time_point deadline = Clock::now() + budget_of(request);
  const Review result = request.flag("evil", false)
                            ? review_adversary_game(game.played(), pars_for(notation.rules()), deadline)
                            : review_game(game.played(), analysis_for(notation.rules(), objective_of(request)), deadline);
  std::vector<std::string> lines =
      review_lines(result, game.found(), static_cast<int>(game.played().size()), notation, game.out_of_guesses());
  if (game.max_guesses() && !request.flag("evil", false)) {
    // Under a limit no guess is taken back: the rows are the guesses played.
    const Report limited = analysis_for(notation.rules(), objective_of(request), game.max_guesses())
                               .report(game.rows(), Clock::now() + budget_of(request));
    if (limited.limit) lines.push_back(limit_review_text(*limited.limit));
  }
  return {{"lines", text_lines(lines)}, {"lost_least", result.lost_least}, {"lost_most", result.lost_most}};
}

// --- coach ----------------------------------------------------------------
// abguess-hint: the rows of a game played elsewhere, each "0123 1A2B" or
// "0123:1A2B"; input, a row or several (one a line, as pasted) just typed,
// or "undo".  Replies with the rows to keep, and unless `analyse` is
// false the report as abguess-hint --json gives it, its lines of text, and
// `view`: every figure the page shows, as the console words it.

// What the page shows of a report: the console's own texts, so that
// nothing is worked out twice.
json coach_view(const Report& report, const Notation& notation) {
  json rows = json::array();
  for (const RowGrade& grade : report.rows) {
    const bool proven = grade.best.proven() && grade.yours.proven();
    // Under a limit, a guess that cannot keep it loses no figure of guesses
    // but the guarantee.
    const std::string lost = past_limit(grade.best.total)  ? "the limit was lost before"
                             : past_limit(grade.yours.total) ? "cannot keep the limit"
                                                             : lost_amount_text(grade);
    rows.push_back({{"codes_after", grade.codes_after}, {"lost", lost + (proven ? "" : " (not proven)")}, {"proven", proven}});
  }
  json view{{"rows", rows}, {"counting", counting_text(report.objective, notation.rules())}};
  const int n = static_cast<int>(report.codes.size());
  if (report.conflict) {
    view["codes_left"] = "No code fits every row";
    view["conflict"] = text_lines(report_lines(report, CODES_LISTED, notation));
    view["conflict_rows"] = report.conflict->rows;
  } else {
    view["codes_left"] = codes_text(n) + " left";
    view["conflict"] = nullptr;
    view["conflict_rows"] = json::array();
  }
  json codes = json::array();
  if (n <= CODES_LISTED) {
    for (const Code c : report.codes) codes.push_back(notation.text(c));
  }
  view["codes"] = codes;
  if (report.best) {
    view["best"] = {{"guess", notation.text(report.best->guess)},
                    {"detail", best_guess_detail(*report.best, n)},
                    {"proven", report.best->figure.proven()}};
  } else {
    view["best"] = nullptr;
  }
  view["limit"] = report.limit && !report.solved ? json(limit_line(*report.limit)) : json(nullptr);
  view["sure"] = report.sure && adds_to_best(*report.sure, report.best) ? json(sure_finish_line(*report.sure, notation))
                                                                         : json(nullptr);
  if (report.solved) {
    view["end"] = "Found " + notation.text(report.codes.front()) + ".";
  } else if (!report.best && n == 1) {
    view["end"] = "The code is " + notation.text(report.codes.front()) + ".";
  } else {
    view["end"] = nullptr;
  }
  return view;
}

// The lines of what was typed: a paste may hold several rows.
std::vector<std::string> typed_lines(const std::string& input) {
  std::vector<std::string> lines;
  std::istringstream in(input);
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

json coach(const Fields& request) {
  const Notation notation = notation_of(request);
  require_searchable(notation.rules());
  std::vector<std::string> texts = request.texts("rows");
  std::vector<Row> rows;
  for (const std::string& text : texts) {
    const RowRead read = parse_row(text, notation);
    if (read.problem != RowProblem::None) {
      throw BadRequest("An earlier row is refused: " + row_problem_text(read, notation, Front::Page));
    }
    rows.push_back(read.row);
  }
  json reply;
  const std::string input = request.text("input");
  if (command_word(input) == "undo") {
    if (rows.empty()) {
      reply["refused"] = std::string(NOTHING_TO_TAKE_BACK);
    } else {
      rows.pop_back();
      texts.pop_back();
    }
  } else {
    // Rows pasted at once are taken in order up to the first refused one,
    // which is named with its reason; the rest wait to be typed again.
    const std::vector<std::string> lines = typed_lines(input);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const RowRead read = parse_row(lines[k], notation);
      if (read.problem != RowProblem::None) {
        const std::string reason = row_problem_text(read, notation, Front::Page);
        reply["refused"] = lines.size() == 1 ? reason : "Line " + std::to_string(k + 1) + ", '" + lines[k] + "': " + reason;
        reply["unread"] = text_lines({lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end()});
        break;
      }
      if (texts.size() >= MOST_ENTRIES) {
        reply["refused"] = "The coach takes at most " + std::to_string(MOST_ENTRIES) + " rows.";
        break;
      }
      rows.push_back(read.row);
      texts.push_back(notation.text(read.row.guess) + ":" + answer_text(read.row.answer));
    }
  }
  reply["rows"] = text_lines(texts);
  // Taking a row is instant and the analysis may not be: the page asks for
  // them apart, so that a row typed during a search is never lost.
  if (!request.flag("analyse", true)) return reply;
  Analysis& analysis = analysis_for(notation.rules(), objective_of(request), max_guesses_of(request));
  const Report report = analysis.report(rows, Clock::now() + budget_of(request));
  std::vector<std::string> lines = report_lines(report, CODES_LISTED, notation);
  lines.insert(lines.begin(), counting_text(report.objective, notation.rules()));
  reply["report"] = json::parse(report_json(report, notation));
  reply["lines"] = text_lines(lines);
  reply["view"] = coach_view(report, notation);
  return reply;
}

json dispatch(const json& parsed) {
  const Fields request(parsed);
  const std::string op = request.text("op");
  if (op == "describe") return describe(request);
  if (op == "solver") return solver(request);
  if (op == "distribution") return distribution(request);
  if (op == "play") return play(request);
  if (op == "review") return review(request);
  if (op == "coach") return coach(request);
  throw BadRequest("no such operation: " + op);
}

// Text that is not UTF-8 (a malformed request quoted in a reason) is
// replaced, never a reason to fail.
std::string dumped(const json& answer) { return answer.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string answer_request(std::string_view request) {
  json parsed;
  try {
    parsed = json::parse(request);
  } catch (const json::exception&) {
    return dumped(json{{"error", "The request is not JSON."}});
  }
  try {
    return dumped(dispatch(parsed));
  } catch (const BadRequest& refused) {
    return dumped(json{{"error", refused.what()}});
  } catch (const json::exception&) {
    // Every field is checked before it is read: this is a fault of the
    // engine's, told plainly rather than in the parser's words.
    return dumped(json{{"error", "The request could not be read."}});
  } catch (const std::exception& failure) {
    return dumped(json{{"error", std::string("The engine failed: ") + failure.what()}});
  }
}

}  // namespace abguess::web
