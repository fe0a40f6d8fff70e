#include "strategy_file.h"

#include <cstdio>
#include <vector>

#include "store.h"

namespace abguess {

namespace {

constexpr std::string_view RULES_LINE = "# Rules: ";
constexpr std::string_view OBJECTIVE_MARK = "for the A/B game, objective ";

std::string rules_line(const Rules& rules) {
  return std::string(RULES_LINE) + std::to_string(rules.positions) + " positions, " + std::to_string(rules.symbols) +
         " symbols, " + (rules.repeats ? "repeats." : "no repeats.");
}

std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

// The rules a "# Rules:" line names.
Rules parse_rules_line(std::string_view line) {
  Rules rules;
  char repeats[16] = {};
  const std::string copy(line.substr(RULES_LINE.size()));
  int consumed = 0;
  const bool read = std::sscanf(copy.c_str(), "%d positions, %d symbols, %15[a-z ].%n", &rules.positions,
                                &rules.symbols, repeats, &consumed) == 3;
  const std::string kind(repeats);
  if (!read || static_cast<std::size_t>(consumed) != copy.size() || (kind != "repeats" && kind != "no repeats")) {
    throw std::invalid_argument("its rules line is not of the form '" + rules_line(Rules{}) + "'");
  }
  rules.repeats = kind == "repeats";
  if (const auto problem = rules_problem(rules)) throw std::invalid_argument("its rules cannot be played: " + *problem);
  return rules;
}

void check_decision(const StrategyTree& tree, std::int32_t node, const Store& live, int depth) {
  const StrategyTree::Node& decision = tree.nodes[static_cast<std::size_t>(node)];
  // A tree of n decisions is at most n deep: deeper, it repeats itself.
  if (depth > static_cast<int>(tree.nodes.size())) throw std::invalid_argument("a decision repeats itself");
  Store part;
  for (const Score answer : possible_scores(live.rules)) {
    filter_into(live, decision.guess, answer, part);
    const std::int32_t next = decision.next[static_cast<std::size_t>(answer)];
    if (part.ln < 2 || answer == live.rules.exact()) continue;
    if (next == StrategyTree::NO_NODE) {
      throw std::invalid_argument("no decision after " + std::to_string(answer / 10) + "A" +
                                  std::to_string(answer % 10) + "B at a decision of guess " +
                                  std::to_string(decision.guess));
    }
    if (part.ln == live.ln) throw std::invalid_argument("a guess that learns nothing: " + std::to_string(decision.guess));
    check_decision(tree, next, part, depth + 1);
  }
}

}  // namespace

std::string strategy_file_header(const Rules& rules, Objective objective, std::int64_t total) {
  const std::string name(objective_name(objective));
  std::string written = "# Written by: abguess-solve --objective " + name;
  if (!rules.is_classic()) {
    written += " --positions " + std::to_string(rules.positions) + " --symbols " + std::to_string(rules.symbols);
    if (rules.repeats) written += " --repeats";
  }
  return "# A strategy of least total guesses " + std::string(OBJECTIVE_MARK) + name + ".\n" +
         "# Each line: the answers so far, then the next guess. Total " + std::to_string(total) + " over " +
         std::to_string(rules.code_count()) + " secrets.\n" + rules_line(rules) + "\n" + written + " --out FILE\n";
}

void check_covers_every_game(const StrategyTree& tree, const Rules& rules) {
  Store full;
  reset(full, rules);
  check_decision(tree, 0, full, 0);
}

StrategyFile parse_strategy_file(std::string_view text) {
  StrategyFile file;
  bool rules_named = false;
  bool objective_named = false;
  for (std::string_view rest = text; !rest.empty();) {
    const std::string_view line = first_line(rest);
    rest = line.size() < rest.size() ? rest.substr(line.size() + 1) : std::string_view();
    if (line.starts_with(RULES_LINE)) {
      file.rules = parse_rules_line(line);
      rules_named = true;
    }
    const std::size_t mark = line.find(OBJECTIVE_MARK);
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
  file.tree = parse_strategy_tree(text, file.rules);
  check_covers_every_game(file.tree, file.rules);
  return file;
}

}  // namespace abguess
