/*
 * Builds, writes and packs the tree of decisions. parse_strategy_tree links each decision line to
 * its parent by its path of answers, and strategy_tree_text walks from nodes[0] depth first to
 * write such lines again. flattened and unflattened turn nodes into integers and back, checking
 * every link.
 */
#include "solver/strategy_tree.h"

#include <map>
#include <stdexcept>

#include "core/notation.h"
#include "solver/strategy_text.h"

namespace abguess {

namespace {

std::string digits_of(Code code, int positions) {
  std::string text(static_cast<std::size_t>(positions), '0');
  // Writes the decimal digits right to left, padding with zeros: code 123 with 4 positions gives
  // "0123"; digits beyond `positions` are dropped.
  for (int p = positions - 1; p >= 0; --p, code /= 10) text[static_cast<std::size_t>(p)] = static_cast<char>('0' + code % 10);
  return text;
}

void write_decisions(const StrategyTree& tree, std::int32_t node, int positions, std::vector<Score>& path,
                     std::string& text) {
  const StrategyTree::Node& decision = tree.nodes[static_cast<std::size_t>(node)];
  text += decision_line(path, digits_of(decision.guess, positions)) + "\n";
  for (Score answer = 0; answer < static_cast<Score>(decision.next.size()); ++answer) {
    if (decision.next[answer] == StrategyTree::NO_NODE) continue;
    // Each child pushes its answer and pops it after, so `path` is whole again for the next
    // sibling.
    path.push_back(answer);
    write_decisions(tree, decision.next[answer], positions, path, text);
    path.pop_back();
  }
}

}  // namespace

std::int32_t StrategyTree::add(Code guess) {
  nodes.emplace_back(guess);
  return static_cast<std::int32_t>(nodes.size() - 1);
}

StrategyTree parse_strategy_tree(std::string_view text, const Rules& rules) {
  const Notation digits(rules);
  StrategyTree tree;
  // Each answer path read so far maps to its node, so parents must come before children in the
  // text, and a path repeated is caught.
  std::map<std::vector<Score>, std::int32_t> node_of_path;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::optional<DecisionLine> decision = parse_decision_line(line);
    if (!decision) continue;
    const std::optional<Code> guess = digits.parse(decision->guess);
    if (!guess) throw std::invalid_argument("not a code: " + decision->guess);
    std::vector<Score> path;
    for (const Score score : decision->answers) {
      // The exact answer ends the game, so no decision can follow it.
      if (!is_possible_score(rules, score) || score == rules.exact()) throw std::invalid_argument("not an answer to go on from: " + std::string(line));
      path.push_back(score);
    }
    const auto index = static_cast<std::int32_t>(tree.nodes.size());
    // The index is taken before add(), which appends at that same place.
    if (!node_of_path.emplace(path, index).second) throw std::invalid_argument("a decision given twice: " + std::string(line));
    tree.add(*guess);
    if (path.empty()) {
      // A second empty path has already been refused above as given twice.
      if (index != 0) throw std::invalid_argument("the first decision must come first");
      continue;
    }
    const Score last = path.back();
    path.pop_back();
    const auto parent = node_of_path.find(path);
    if (parent == node_of_path.end()) throw std::invalid_argument("a decision before its parent: " + std::string(line));
    // For "0A1B 0A2B: 3456" the parent is the node of path {1}, and its slot 2 gets the new index.
    tree.nodes[parent->second].next[last] = index;
  }
  if (tree.nodes.empty()) throw std::invalid_argument("a tree with no decision");
  return tree;
}

std::string strategy_tree_text(const StrategyTree& tree, int positions) {
  std::string text;
  // An empty tree has no nodes[0] to start from, so it writes nothing.
  if (tree.nodes.empty()) return text;
  std::vector<Score> path;
  write_decisions(tree, 0, positions, path, text);
  return text;
}

std::int32_t StrategyTree::graft(const StrategyTree& other) {
  // The other tree's nodes land after these, so each of its links moves up by the old size;
  // NO_NODE stays. Nothing here links the grafted root.
  const auto offset = static_cast<std::int32_t>(nodes.size());
  for (Node node : other.nodes) {
    for (std::int32_t& next : node.next) {
      if (next != NO_NODE) next += offset;
    }
    nodes.push_back(node);
  }
  return other.nodes.empty() ? NO_NODE : offset;
}

namespace {

// One guess, then one link per answer slot.
constexpr std::size_t NUMBERS_PER_NODE = 1 + std::tuple_size_v<decltype(StrategyTree::Node::next)>;

}  // namespace

std::vector<std::int32_t> flattened(const StrategyTree& tree) {
  std::vector<std::int32_t> numbers;
  numbers.reserve(tree.nodes.size() * NUMBERS_PER_NODE);
  for (const StrategyTree::Node& node : tree.nodes) {
    numbers.push_back(static_cast<std::int32_t>(node.guess));
    numbers.insert(numbers.end(), node.next.begin(), node.next.end());
  }
  return numbers;
}

StrategyTree unflattened(const std::vector<std::int32_t>& numbers) {
  if (numbers.size() % NUMBERS_PER_NODE != 0) throw std::invalid_argument("not a whole number of decisions");
  StrategyTree tree;
  const auto count = static_cast<std::int32_t>(numbers.size() / NUMBERS_PER_NODE);
  for (std::size_t at = 0; at < numbers.size(); at += NUMBERS_PER_NODE) {
    if (numbers[at] < 0) throw std::invalid_argument("a guess out of range");
    StrategyTree::Node node(static_cast<Code>(numbers[at]));
    for (std::size_t k = 0; k < node.next.size(); ++k) {
      // at / NUMBERS_PER_NODE is this node's index: a link must exceed it and stay below the node
      // count.
      const std::int32_t next = numbers[at + 1 + k];
      // Each decision leads only to decisions after it: no loop.
      if (next != StrategyTree::NO_NODE && (next <= static_cast<std::int32_t>(at / NUMBERS_PER_NODE) || next >= count)) {
        throw std::invalid_argument("a decision leads out of the tree");
      }
      node.next[k] = next;
    }
    tree.nodes.push_back(node);
  }
  return tree;
}

}  // namespace abguess
