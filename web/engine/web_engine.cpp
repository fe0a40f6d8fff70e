#include "web_engine.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "adversary.h"
#include "analysis.h"
#include "answer_reader.h"
#include "code_set.h"
#include "dialogue_text.h"
#include "evaluation.h"
#include "game_record.h"
#include "guess_reader.h"
#include "host.h"
#include "line_input.h"
#include "notation.h"
#include "optimal_strategy.h"
#include "play_text.h"
#include "random.h"
#include "report_format.h"
#include "review.h"
#include "row_reader.h"
#include "rules.h"
#include "search_game.h"
#include "store.h"
#include "strategies.h"

namespace abguess::web {

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A search's time when the page gives none, as in the console programs.
constexpr double DEFAULT_BUDGET_SECONDS = 2.0;
constexpr double LONGEST_BUDGET_SECONDS = 60.0;
// Codes listed by name when at most this many are left.
constexpr int CODES_LISTED = 10;
// Longest text taken from any field: a paste of any length is refused, not
// parsed.
constexpr std::size_t LONGEST_FIELD = 200;

// A request the engine refuses: its reason goes back as {"error": ...}.
struct BadRequest : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string text_field(const json& request, const char* name, const std::string& fallback = {}) {
  if (!request.contains(name)) return fallback;
  const json& value = request.at(name);
  if (!value.is_string()) throw BadRequest(std::string(name) + " must be text");
  std::string text = value.get<std::string>();
  if (text.size() > LONGEST_FIELD) text.resize(LONGEST_FIELD);
  return text;
}

std::vector<std::string> text_list(const json& request, const char* name) {
  std::vector<std::string> texts;
  if (!request.contains(name)) return texts;
  const json& list = request.at(name);
  if (!list.is_array()) throw BadRequest(std::string(name) + " must be a list");
  for (const json& item : list) {
    if (!item.is_string()) throw BadRequest(std::string(name) + " must hold text");
    texts.push_back(item.get<std::string>().substr(0, LONGEST_FIELD));
  }
  return texts;
}

Notation notation_of(const json& request) {
  const json rules_field = request.value("rules", json::object());
  if (!rules_field.is_object()) throw BadRequest("rules must be an object");
  Rules rules;
  rules.positions = rules_field.value("positions", rules.positions);
  rules.symbols = rules_field.value("symbols", rules.symbols);
  rules.repeats = rules_field.value("repeats", rules.repeats);
  if (const auto problem = rules_problem(rules)) throw BadRequest(*problem);
  const std::string alphabet = rules_field.value("alphabet", std::string());
  if (alphabet.empty()) return Notation(rules);
  if (const auto problem = alphabet_problem(alphabet, rules.symbols)) throw BadRequest(*problem);
  return Notation(rules, alphabet);
}

Objective objective_of(const json& request) {
  const auto objective = parse_objective(text_field(request, "objective", "named"));
  if (!objective) throw BadRequest("objective is named or guessed");
  return *objective;
}

Clock::duration budget_of(const json& request) {
  double seconds = request.value("budget", DEFAULT_BUDGET_SECONDS);
  if (!(seconds >= 0.01 && seconds <= LONGEST_BUDGET_SECONDS)) seconds = DEFAULT_BUDGET_SECONDS;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::uint32_t seed_of(const json& request) {
  if (!request.contains("seed")) return 0;
  const json& value = request.at("seed");
  if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > UINT32_MAX) {
    throw BadRequest("seed is a whole number from 0 to 4294967295");
  }
  return value.get<std::uint32_t>();
}

void require_searchable(const Rules& rules) {
  if (const auto problem = search_limit_problem(rules)) throw BadRequest(*problem);
}

// The searches keep what they learnt between requests of the same rules:
// the next position of a game is then mostly known already.
using RulesKey = std::tuple<int, int, bool>;
RulesKey key_of(const Rules& rules) { return {rules.positions, rules.symbols, rules.repeats}; }

Analysis& analysis_for(const Rules& rules, Objective objective) {
  static std::map<std::pair<RulesKey, Objective>, std::unique_ptr<Analysis>> analyses;
  auto& analysis = analyses[{key_of(rules), objective}];
  if (!analysis) analysis = std::make_unique<Analysis>(objective, rules);
  return *analysis;
}

ParSearch& pars_for(const Rules& rules) {
  static std::map<RulesKey, std::unique_ptr<ParSearch>> searches;
  auto& pars = searches[key_of(rules)];
  if (!pars) pars = std::make_unique<ParSearch>(true, rules);
  return *pars;
}

json text_lines(const std::vector<std::string>& lines) {
  json list = json::array();
  for (const std::string& line : lines) list.push_back(line);
  return list;
}

// --- describe -------------------------------------------------------------
// The rules as the page shows them: what a code is, an example, how many
// codes there are, whether the exact search takes them, what is built in.
json describe(const json& request) {
  const Notation notation = notation_of(request);
  const Rules& rules = notation.rules();
  const auto too_large = search_limit_problem(rules);
  json reply{{"kind", notation.kind()},
             {"example", notation.example()},
             {"alphabet", notation.alphabet()},
             {"codes", rules.code_count()},
             {"searchable", !too_large},
             {"optimal_named", compiled_optimal_strategy(rules, Objective::Named) != nullptr},
             {"optimal_guessed", compiled_optimal_strategy(rules, Objective::Guessed) != nullptr},
             {"counting_named", counting_text(Objective::Named, rules)},
             {"counting_guessed", counting_text(Objective::Guessed, rules)},
             {"play_greeting", play_greeting(notation, false)},
             {"adversary_greeting", play_greeting(notation, true)}};
  if (too_large) {
    reply["search_problem"] = *too_large;
    reply["no_search"] = no_search_text(*too_large);
  }
  return reply;
}

// --- solver ---------------------------------------------------------------
// abguess's game: the program guesses, the page sends the answers.
//   strategy: "classic" | "optimal"; objective (for optimal); seed, or
//   first: the first guess; answers: the answers accepted so far, as text;
//   input: an answer just typed ("1 2", "1A2B") or "undo".
// Replies with the accepted answers (to keep), the turns, the guess shown
// now or the result, and `refused` with the console's reason when the
// input was refused, which changes nothing.

StrategyChoice strategy_choice(const json& request, const Rules& rules) {
  const std::string name = text_field(request, "strategy", "classic");
  if (name == "classic") return StrategyChoice{};
  if (name != "optimal") throw BadRequest("strategy is classic or optimal");
  auto tree = compiled_optimal_strategy(rules, objective_of(request));
  if (!tree) throw BadRequest("no optimal strategy is built in for these rules; play the classic one");
  return StrategyChoice{name, tree};
}

class SolverGame {
 public:
  SolverGame(const Notation& notation, const StrategyChoice& choice) : notation_(notation), strategy_(make_strategy(choice)) {
    reset(store_, notation.rules());
  }

  void start(const json& request) {
    const std::string first = text_field(request, "first");
    if (first.empty()) {
      shown_ = store_.l[static_cast<std::size_t>(drawn_first_slot(seed_of(request), store_, *strategy_))];
      return;
    }
    const auto code = notation_.parse(first);
    if (!code) throw BadRequest(not_a_guess_text(notation_));
    if (!strategy_->plays_from(*code)) {
      throw BadRequest("this strategy plays from first guesses shaped like " +
                       notation_.text(*strategy_->own_first_guess()) + ", not " + notation_.text(*code));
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
      if (find_slot(store_, shown_) < 0) {
        reply["note"] = "This guess cannot be the code; it splits the " + std::to_string(store_.ln) +
                        std::string(CODES_LEFT_IN_NOTE) + " best.";
      }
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

json solver(const json& request) {
  const Notation notation = notation_of(request);
  const StrategyChoice choice = strategy_choice(request, notation.rules());
  std::vector<std::string> answers = text_list(request, "answers");
  const std::string input = text_field(request, "input");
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
    if (const auto problem = game.answer(answer)) throw BadRequest("an earlier answer is refused: " + *problem);
  }
  if (!input.empty() && command_word(input) != "undo") refused = game.answer(input);
  json reply = game.reply();
  if (refused) reply["refused"] = *refused;
  return reply;
}

// --- distribution ---------------------------------------------------------
// The chosen strategy against every secret from one first guess, as
// abguess-eval counts: secrets by guesses shown.
json distribution(const json& request) {
  const Notation notation = notation_of(request);
  const StrategyChoice choice = strategy_choice(request, notation.rules());
  const auto first = notation.parse(text_field(request, "first"));
  if (!first) throw BadRequest(not_a_guess_text(notation));
  const auto strategy = make_strategy(choice);
  if (!strategy->plays_from(*first)) throw BadRequest("this strategy does not play from " + notation.text(*first));
  const StrategyResult result = evaluate_first_guess(*first, *strategy, notation.rules());
  json counts = json::array();
  for (std::size_t n = 1; n < result.tally.secrets_by_guesses.size(); ++n) {
    counts.push_back(result.tally.secrets_by_guesses[n]);
  }
  return {{"first", notation.text(*first)},
          {"secrets", result.tally.games()},
          {"guesses", result.tally.guesses()},
          {"guesses_with_final", result.guesses_with_final()},
          {"by_guesses", counts}};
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
  PlayGame(const json& request, const Notation& notation)
      : notation_(notation),
        adversary_(request.value("evil", false)),
        game_(adversary_ ? Host::adversary(notation.rules())
                         : Host::holding(drawn_secret(seed_of(request), notation.rules()), notation.rules())) {}

  // Plays a line; the lines said go to `said` (which replay leaves out).
  void play(const std::string& line, const json& request, std::vector<std::string>* said) {
    const auto say = [said](const std::string& text) {
      if (said) said->push_back(text);
    };
    if (over_) {
      say("The game is over; start a new one.");
      return;
    }
    const std::string word = command_word(line);
    if (word == "undo") {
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
      if (said) say(hint(request));
    } else if (word == "left") {
      say(codes_left_line(code_space(notation_.rules()).codes_in(host().codes_left()), CODES_LISTED, notation_));
    } else if (word == "give up" || word == "giveup") {
      moves_.push_back("give up");
      over_ = true;
      say(secret_was_text(notation_, host().secret()));
    } else {
      const GuessRead read = read_guess(line, notation_);
      if (read.problem != GuessProblem::None) {
        say(read.problem == GuessProblem::NotAGuess ? not_a_guess_text(notation_) : not_a_play_text(notation_));
        return;
      }
      take_guess(read.code, say);
    }
  }

  bool over() const { return over_; }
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
    return reply;
  }

 private:
  // The secret for a seed, drawn as abguess-play draws its first.
  static Code drawn_secret(std::uint32_t seed, const Rules& rules) {
    std::mt19937 generator(seed);
    const CodeSpace& space = code_space(rules);
    return space.code_at(std::uniform_int_distribution<int>(0, space.size() - 1)(generator));
  }

  const Host& host() const { return game_.host(); }

  template <class Say>
  void take_guess(Code g, const Say& say) {
    const Row row = game_.guess(g);
    moves_.push_back(notation_.text(g));
    say(notation_.text(row.guess) + ": " + answer_text(row.answer));
    if (!host().found()) return;
    over_ = true;
    say(found_text(notation_, g, played().size(), game_.taken_back()));
  }

  std::string hint(const json& request) {
    if (const auto too_large = search_limit_problem(notation_.rules())) return no_search_text(*too_large);
    const Clock::duration budget = budget_of(request);
    if (adversary_) {
      return par_hint_text(notation_, pars_for(notation_.rules()).par(host().rows(), Clock::now() + budget));
    }
    const Report position = analysis_for(notation_.rules(), objective_of(request)).position(host().rows(), Clock::now() + budget);
    return hint_text(notation_, position);
  }

  const Notation& notation_;
  bool adversary_;
  GameRecord game_;
  std::vector<std::string> moves_;
  bool over_ = false;
};

PlayGame replayed_game(const json& request, const Notation& notation) {
  PlayGame game(request, notation);
  for (const std::string& move : text_list(request, "moves")) game.play(move, request, nullptr);
  return game;
}

json play(const json& request) {
  const Notation notation = notation_of(request);
  PlayGame game = replayed_game(request, notation);
  std::vector<std::string> said;
  const std::string input = text_field(request, "input");
  if (!input.empty()) game.play(input, request, &said);
  json reply = game.reply();
  reply["said"] = text_lines(said);
  return reply;
}

json review(const json& request) {
  const Notation notation = notation_of(request);
  const PlayGame game = replayed_game(request, notation);
  if (game.played().empty()) return {{"lines", json::array()}};
  if (const auto too_large = search_limit_problem(notation.rules())) {
    return {{"lines", json::array({no_search_text(*too_large)})}};
  }
  const Clock::time_point deadline = Clock::now() + budget_of(request);
  const Review result = request.value("evil", false)
                            ? review_adversary_game(game.played(), pars_for(notation.rules()), deadline)
                            : review_game(game.played(), analysis_for(notation.rules(), objective_of(request)), deadline);
  return {{"lines", text_lines(review_lines(result, game.found(), static_cast<int>(game.played().size()), notation))},
          {"lost_least", result.lost_least},
          {"lost_most", result.lost_most}};
}

// --- coach ----------------------------------------------------------------
// abguess-hint: the rows of a game played elsewhere, each "0123 1A2B" or
// "0123:1A2B"; input, a row just typed or "undo".  Replies with the rows to
// keep, and unless `analyse` is false the report as abguess-hint --json
// gives it, with its lines of text.
json coach(const json& request) {
  const Notation notation = notation_of(request);
  require_searchable(notation.rules());
  std::vector<std::string> texts = text_list(request, "rows");
  std::vector<Row> rows;
  for (const std::string& text : texts) {
    const RowRead read = parse_row(text, notation);
    if (read.problem != RowProblem::None) throw BadRequest("an earlier row is refused: " + row_problem_text(read, notation));
    rows.push_back(read.row);
  }
  json reply;
  const std::string input = text_field(request, "input");
  if (command_word(input) == "undo") {
    if (rows.empty()) {
      reply["refused"] = std::string(NOTHING_TO_TAKE_BACK);
    } else {
      rows.pop_back();
      texts.pop_back();
    }
  } else if (!input.empty()) {
    const RowRead read = parse_row(input, notation);
    if (read.problem != RowProblem::None) {
      reply["refused"] = row_problem_text(read, notation);
    } else {
      rows.push_back(read.row);
      texts.push_back(notation.text(read.row.guess) + ":" + answer_text(read.row.answer));
    }
  }
  reply["rows"] = text_lines(texts);
  // Taking a row is instant and the analysis may not be: the page asks for
  // them apart, so that a row typed during a search is never lost.
  if (!request.value("analyse", true)) return reply;
  Analysis& analysis = analysis_for(notation.rules(), objective_of(request));
  const Report report = analysis.report(rows, Clock::now() + budget_of(request));
  std::vector<std::string> lines = report_lines(report, CODES_LISTED, notation);
  lines.insert(lines.begin(), counting_text(report.objective, notation.rules()));
  reply["report"] = json::parse(report_json(report, notation));
  reply["lines"] = text_lines(lines);
  return reply;
}

json dispatch(const json& request) {
  if (!request.is_object()) throw BadRequest("a request is a JSON object");
  const std::string op = text_field(request, "op");
  if (op == "describe") return describe(request);
  if (op == "solver") return solver(request);
  if (op == "distribution") return distribution(request);
  if (op == "play") return play(request);
  if (op == "review") return review(request);
  if (op == "coach") return coach(request);
  throw BadRequest("no such operation: " + op);
}

}  // namespace

namespace {

// Text that is not UTF-8 (a malformed request quoted in a reason) is
// replaced, never a reason to fail.
std::string dumped(const json& answer) { return answer.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string answer_request(std::string_view request) {
  try {
    const json parsed = json::parse(request);
    return dumped(dispatch(parsed));
  } catch (const json::exception& failure) {
    return dumped(json{{"error", std::string("a malformed request: ") + failure.what()}});
  } catch (const std::exception& failure) {
    return dumped(json{{"error", failure.what()}});
  }
}

}  // namespace abguess::web
