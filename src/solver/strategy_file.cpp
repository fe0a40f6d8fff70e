/*
 * Reads and checks strategy files and writes the header lines that the reader reads back.
 * parse_strategy_file turns CRLF endings into LF, scans every line for the limit, rules and
 * objective marks, and then parses the tree under the rules it found. It then checks that every
 * answer leaving two or more codes reaches a decision, and that the worst case keeps any limit the
 * file names. The writer and the reader share the line prefixes and rules_line, so a header
 * written by strategy_file_header parses back to the same rules, objective and limit.
 */
#include "solver/strategy_file.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

#include "core/notation.h"
#include "core/store.h"

namespace abguess {

namespace {

// The rules and limit prefixes must start a line; the objective mark may stand anywhere in a
// comment line.
constexpr std::string_view RULES_LINE = "# Rules: ";
constexpr std::string_view LIMIT_LINE = "# Limit: every secret within ";
constexpr std::string_view OBJECTIVE_MARK = "for the A/B game, objective ";

// The reader quotes this line for the default rules in its error message, so the written form and
// the expected form are the same text.
std::string rules_line(const Rules& rules) {
  return std::string(RULES_LINE) + counted(rules.positions, "position", "positions") + ", " +
         std::to_string(rules.symbols) + " symbols, " + (rules.repeats ? "repeats." : "no repeats.");
}

// Reads `expected` at the front of `text`, dropping it; false when it is
// not there.
bool take(std::string_view& text, std::string_view expected) {
  // Consumes nothing on a mismatch, so a caller can try another form on the same text.
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

// Reads a whole number of at most two digits: a count of positions or
// symbols, never one that would wrap around into another.
std::optional<int> take_count(std::string_view& text) {
  // Counts leading digits only: "10 symbols" gives 10 and leaves " symbols", while "123" is
  // refused because it has three digits rather than being read.
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 2) return std::nullopt;
  int value = 0;
  // One or two digits always fit an int, so the result of from_chars needs no check.
  std::from_chars(text.data(), text.data() + digits, value);
  text.remove_prefix(digits);
  return value;
}

// The rules a "# Rules:" line names, read strictly: the form abguess-solve
// writes and nothing else.
Rules parse_rules_line(std::string_view line) {
  const std::string form = "its rules line is not of the form '" + rules_line(Rules{}) + "'";
  Rules rules;
  std::string_view rest = line.substr(RULES_LINE.size());
  const std::optional<int> positions = take_count(rest);
  // "1 position", and "1 positions" as files written before said it.
  const bool one = positions == 1 && take(rest, " position, ");
  // take consumes only on a match, so when " position, " is absent after a 1, " positions, " is
  // still tried at the same point; "4 position, " is refused.
  if (!positions || (!one && !take(rest, " positions, "))) throw std::invalid_argument(form);
  const std::optional<int> symbols = take_count(rest);
  if (!symbols || !take(rest, " symbols, ")) throw std::invalid_argument(form);
  // The rest must end exactly here: any trailing text is refused.
  if (rest == "repeats.") {
    rules.repeats = true;
  } else if (rest != "no repeats.") {
    throw std::invalid_argument(form);
  }
  rules.positions = *positions;
  rules.symbols = *symbols;
  // Counts that are well formed can still describe rules that cannot be played; that is refused
  // with rules_problem's reason.
  if (const auto problem = rules_problem(rules)) throw std::invalid_argument("its rules cannot be played: " + *problem);
  return rules;
}

// The limit a "# Limit:" line names, read strictly: the forms
// abguess-solve writes.
int parse_limit_line(std::string_view line) {
  // Accepts exactly the two endings strategy_file_header writes; "# Limit: every secret within 5
  // guesses." gives 5.
  const std::string form = "its limit line is not of the form '" + std::string(LIMIT_LINE) + "5 guesses.'";
  std::string_view rest = line.substr(LIMIT_LINE.size());
  const std::optional<int> limit = take_count(rest);
  // A limit outside 1 to MOST_GUESSES_LIMIT is refused as a form error.
  if (!limit || *limit < 1 || *limit > MOST_GUESSES_LIMIT) throw std::invalid_argument(form);
  // The singular goes with 1 only, so "1 guesses" and "5 guess" are refused.
  if (!take(rest, *limit == 1 ? " guess" : " guesses")) throw std::invalid_argument(form);
  if (rest != "." && rest != ", the least worst case (proven).") throw std::invalid_argument(form);
  return *limit;
}

// The most guesses below `node` at the set `live`, counted by the
// objective's rule; the tree is checked already.
int worst_below(const StrategyTree& tree, std::int32_t node, const Store& live, Objective objective) {
  // Recursive: each answer other than exact splits live; a part of one code adds 1 when guessed
  // and 0 when named, and larger parts recurse into the decision for that answer. Because the tree
  // has been checked, those decisions exist. The 1 added on return counts this decision's own
  // guess: a root whose parts all hold one code gives 1 when named and 2 when guessed.
  const StrategyTree::Node& decision = tree.nodes[static_cast<std::size_t>(node)];
  int deepest = 0;
  Store part;
  for (const Score answer : possible_scores(live.rules)) {
    // The exact answer ends the game at this guess, which the returned 1 already counts.
    if (answer == live.rules.exact()) continue;
    filter_into(live, decision.guess, answer, part);
    if (part.ln == 0) continue;
    // One code left: named, it is known; guessed, it takes one more.
    const int below = part.ln == 1 ? (objective == Objective::Guessed ? 1 : 0)
                                    : worst_below(tree, decision.next[static_cast<std::size_t>(answer)], part, objective);
    deepest = std::max(deepest, below);
  }
  return 1 + deepest;
}

// "0A1B 1A0B", the answers that lead to a decision; "the start" for none.
std::string path_text(const std::vector<Score>& path) {
  // Used in error messages to locate a decision: an empty path is the root.
  if (path.empty()) return "the start";
  std::string text;
  // The separator goes only between answers, never before the first.
  for (const Score answer : path) text += (text.empty() ? "" : " ") + answer_text(answer);
  return text;
}

void check_decision(const StrategyTree& tree, std::int32_t node, const Store& live, std::vector<Score>& path,
                    const Notation& digits) {
  // path holds the answers from the root to this decision and is used only in messages; it is
  // restored before the function returns.
  const StrategyTree::Node& decision = tree.nodes[static_cast<std::size_t>(node)];
  // A tree of n decisions is at most n deep: deeper, it repeats itself.
  if (path.size() > tree.nodes.size()) throw std::invalid_argument("a decision repeats itself");
  Store part;
  for (const Score answer : possible_scores(live.rules)) {
    filter_into(live, decision.guess, answer, part);
    const std::int32_t next = decision.next[static_cast<std::size_t>(answer)];
    // Parts of zero or one code, and the exact answer, need no further decision; next is read
    // above but used only after this skip.
    if (part.ln < 2 || answer == live.rules.exact()) continue;
    // Every live code gave this answer, so the next decision would face the same set again.
    if (part.ln == live.ln) {
      throw std::invalid_argument("the guess " + digits.text(decision.guess) + " after " + path_text(path) +
                                  " learns nothing");
    }
    // Pushed before the NO_NODE check so the message names the answer that leads nowhere.
    path.push_back(answer);
    if (next == StrategyTree::NO_NODE) {
      throw std::invalid_argument("no decision after " + path_text(path) + ", which leaves " +
                                  std::to_string(part.ln) + " codes");
    }
    check_decision(tree, next, part, path, digits);
    path.pop_back();
  }
}

// The text with every line's CRLF ending read as LF, as a copy made on
// Windows has them; a carriage return anywhere else is refused.
std::string without_carriage_returns(std::string_view text) {
  // "ab\r\ncd" becomes "ab\ncd"; a carriage return as the very last character is also dropped, and
  // one followed by any other character throws.
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      plain += text[i];
    } else if (i + 1 < text.size() && text[i + 1] != '\n') {
      throw std::invalid_argument("a carriage return stands inside a line");
    }
  }
  return plain;
}

}  // namespace

// Writes, in order: the heading with the objective mark, the totals line, the rules line, an
// optional limit line, and the command that reproduces the file. For a least worst case, the
// command names objective worst and no --max-guesses, while the heading still names the objective.
std::string strategy_file_header(const Rules& rules, Objective objective, std::int64_t total,
                                 const std::optional<CutShort>& cut_short, const std::optional<GuessLimitNote>& limit) {
  const std::string name(objective_name(objective));
  const bool least_worst = limit && limit->least_worst_case;
  std::string written = "# Written by: abguess-solve --objective " + (least_worst ? std::string("worst") : name);
  if (limit && !least_worst) written += " --max-guesses " + std::to_string(limit->max_guesses);
  if (!rules.is_classic()) {
    written += " --positions " + std::to_string(rules.positions) + " --symbols " + std::to_string(rules.symbols);
    if (rules.repeats) written += " --repeats";
  }
  // One stream feeds both --time and the heading, so both show the same text for the seconds.
  std::ostringstream seconds;
  if (cut_short) {
    seconds << cut_short->seconds;
    written += " --time " + seconds.str();
  }
  // With a cut-short search of 12.5 s, the heading reads "# The best strategy found in 12.5 s for
  // the A/B game, objective ...".
  const std::string what = cut_short ? "# The best strategy found in " + seconds.str() + " s "
                                     : std::string("# A strategy of least total guesses ");
  std::string totals = "# Each line: the answers so far, then the next guess. Total " + std::to_string(total) +
                       " over " + std::to_string(rules.code_count()) + " secrets";
  if (cut_short) totals += "; no strategy totals less than " + std::to_string(cut_short->lower_bound) + " (proven)";
  std::string limit_line;
  if (limit) {
    limit_line = std::string(LIMIT_LINE) + std::to_string(limit->max_guesses) +
                 (limit->max_guesses == 1 ? " guess" : " guesses") +
                 (least_worst ? ", the least worst case (proven).\n" : ".\n");
  }
  return what + std::string(OBJECTIVE_MARK) + name + ".\n" + totals + ".\n" + rules_line(rules) + "\n" + limit_line +
         written + " --out FILE\n";
}

int worst_case_guesses(const StrategyTree& tree, const Rules& rules, Objective objective) {
  Store full;
  reset(full, rules);
  // Counts from the root, decision 0, over every code of the rules.
  return worst_below(tree, 0, full, objective);
}

void check_covers_every_game(const StrategyTree& tree, const Rules& rules) {
  Store full;
  reset(full, rules);
  std::vector<Score> path;
  // Starts at the root with an empty path; the Notation only formats guesses in messages.
  check_decision(tree, 0, full, path, Notation(rules));
}

StrategyFile parse_strategy_file(std::string_view original) {
  const std::string text = without_carriage_returns(original);
  StrategyFile file;
  bool rules_named = false;
  bool objective_named = false;
  // A line may match several checks, and each check runs on it independently.
  for (std::string_view rest = text; !rest.empty();) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    // When no newline follows, the line takes the whole rest and the loop ends; a final newline
    // also leaves an empty rest.
    rest = line.size() < rest.size() ? rest.substr(line.size() + 1) : std::string_view();
    if (line.starts_with(LIMIT_LINE)) {
      if (file.max_guesses) throw std::invalid_argument("it names its limit on guesses twice");
      file.max_guesses = parse_limit_line(line);
    }
    if (line.starts_with(RULES_LINE)) {
      if (rules_named) throw std::invalid_argument("it names its rules twice");
      file.rules = parse_rules_line(line);
      rules_named = true;
    }
    const std::size_t mark = line.find(OBJECTIVE_MARK);
    // Only the first comment line carrying the mark is read; later ones are ignored, while a
    // repeated rules or limit line is refused.
    if (line.starts_with("#") && mark != std::string_view::npos && !objective_named) {
      std::string_view name = line.substr(mark + OBJECTIVE_MARK.size());
      if (name.ends_with(".")) name.remove_suffix(1);
      const auto objective = parse_objective(std::string(name));
      if (!objective) throw std::invalid_argument("it names no objective guessed or named");
      file.objective = *objective;
      objective_named = true;
    }
  }
  if (!rules_named) throw std::invalid_argument("it names no rules (a line such as '" + rules_line(Rules{}) + "')");
  if (!objective_named) throw std::invalid_argument("it names no objective (a first line such as abguess-solve writes)");
  // The tree is parsed only after the scan because it needs the rules. It is checked for coverage
  // before the worst case is computed, because worst_below assumes every part of two or more codes
  // has a decision.
  file.tree = parse_strategy_tree(text, file.rules);
  check_covers_every_game(file.tree, file.rules);
  if (file.max_guesses) {
    // The limit is checked as the objective counts it, so guessed counts one more for every secret
    // that is only announced.
    const int worst = worst_case_guesses(file.tree, file.rules, file.objective);
    if (worst > *file.max_guesses) {
      throw std::invalid_argument("it says every secret is found within " + std::to_string(*file.max_guesses) +
                                  " guesses, but some secret takes " + std::to_string(worst));
    }
  }
  return file;
}

}  // namespace abguess
