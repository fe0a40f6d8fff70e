#include "search/search_game.h"

#include "core/notation.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include <algorithm>
#include <stdexcept>

namespace abguess {

SearchGame::SearchGame(const Rules& rules) : space_(code_space(rules)), pairs_(rules) {
  if (rules_problem(rules) || rules.positions > MAX_POSITIONS || rules.code_count() > MOST_SEARCHED_CODES) {
    throw std::invalid_argument("the exact search takes games of at most " + std::to_string(MAX_POSITIONS) +
                                " positions and " + std::to_string(MOST_SEARCHED_CODES) + " codes");
  }
  const int positions = rules.positions;
  for (int a = 0; a <= positions; ++a) {
    for (int b = 0; a + b <= positions; ++b) {
      if (!(a == positions - 1 && b == 1)) answers_.emplace_back(a, b);
    }
  }
  for (std::size_t c = 0; c < answers_.size(); ++c) {
    const auto [a, b] = answers_[c];
    class_of_pair_[static_cast<std::size_t>(PairScore::class_of_score(10 * a + b))] = static_cast<AnswerClass>(c);
  }
  const auto n = static_cast<std::size_t>(space_.size());
  prepared_.reserve(n);
  symbols_.resize(n);
  for (std::size_t c = 0; c < n; ++c) {
    const Code code = space_.code_at(static_cast<int>(c));
    prepared_.push_back(pairs_.prepare(code));
    for (int p = 0; p < positions; ++p) symbols_[c][static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(symbol_at(rules, code, p));
    prepared_symbols_.push_back(prepared_.back().symbols);
    prepared_sets_.push_back(prepared_.back().set);
    prepared_counts_.push_back(prepared_.back().counts);
  }
}

template <bool REPEATS>
void SearchGame::fill_row_as(int g, AnswerClass* row) const {
  const auto guess = static_cast<std::size_t>(g);
  const std::uint64_t symbols = prepared_symbols_[guess];
  const std::uint32_t set = prepared_sets_[guess];
  const std::uint64_t counts = prepared_counts_[guess];
  const int positions = this->positions();
  const std::size_t n = prepared_symbols_.size();
  const std::uint64_t* all_symbols = prepared_symbols_.data();
  const std::uint32_t* all_sets = prepared_sets_.data();
  const std::uint64_t* all_counts = prepared_counts_.data();
  const AnswerClass* class_of_pair = class_of_pair_.data();
  for (std::size_t s = 0; s < n; ++s) {
    const int shared = REPEATS ? PairScore::shared_with_repeats(counts, all_counts[s])
                               : PairScore::set_size(set & all_sets[s]);
    row[s] = class_of_pair[7 * PairScore::in_place(symbols, all_symbols[s], positions) + shared];
  }
}

void SearchGame::fill_row(int g, AnswerClass* row) const {
  if (repeats()) {
    fill_row_as<true>(g, row);
  } else {
    fill_row_as<false>(g, row);
  }
}

const SearchGame& four_of_ten() {
  static const SearchGame game(Rules{});
  return game;
}

std::optional<std::string> search_limit_problem(const Rules& rules) {
  if (rules.positions > MAX_POSITIONS || rules.code_count() > MOST_SEARCHED_CODES) {
    // Each set the search keeps numbers its codes in 16 bits, and past
    // five positions the answers outgrow its counters.
    return "the exact analysis takes games of at most " + std::to_string(MAX_POSITIONS) + " positions and " +
           std::to_string(MOST_SEARCHED_CODES) + " codes, the largest its sets and counters are made for; " +
           "these rules have " +
           counted(rules.positions, "position", "positions") + " and " + std::to_string(rules.code_count()) + " codes";
  }
  return std::nullopt;
}

const SearchGame& search_game_for(const Rules& rules) {
  if (rules.is_classic()) return four_of_ten();
  static std::mutex guard;
  static std::map<std::tuple<int, int, bool>, std::unique_ptr<SearchGame>> games;
  const std::lock_guard lock(guard);
  auto& game = games[{rules.positions, rules.symbols, rules.repeats}];
  if (!game) game = std::make_unique<SearchGame>(rules);
  return *game;
}

AnswerClass SearchGame::answer_class(int a, int b) const {
  const auto found = std::find(answers_.begin(), answers_.end(), std::make_pair(a, b));
  if (found == answers_.end()) throw std::invalid_argument("no such answer");
  return static_cast<AnswerClass>(found - answers_.begin());
}

std::string SearchGame::text(int code) const {
  std::string text;
  for (int p = 0; p < positions(); ++p) text += static_cast<char>('0' + symbols_of(code)[static_cast<std::size_t>(p)]);
  return text;
}

namespace {

// Distinct answers for distinct rows: each guess can only map onto itself.
std::vector<int> each_row_its_own(std::size_t rows) {
  std::vector<int> tags(rows);
  for (std::size_t i = 0; i < rows; ++i) tags[i] = static_cast<int>(i);
  return tags;
}

}  // namespace

HistorySymmetry::HistorySymmetry(const SearchGame& game, const std::vector<int>& history)
    : HistorySymmetry(game, history, each_row_its_own(history.size())) {}

HistorySymmetry::HistorySymmetry(const SearchGame& game, const std::vector<int>& history,
                                 const std::vector<int>& answers)
    : game_(game) {
  const int positions = game.positions();
  for (const int h : history) {
    for (int p = 0; p < positions; ++p) used_symbols_ |= 1u << game.symbols_of(h)[p];
  }
  std::array<std::uint8_t, MAX_POSITIONS> to{};
  for (int p = 0; p < positions; ++p) to[p] = static_cast<std::uint8_t>(p);
  // Every permutation of the positions, with each symbol map it forces on
  // the symbols the history uses, one for each way of sending the guesses
  // onto guesses with the same answer: kept when the map is one-to-one.
  do {
    PositionMap map{};
    map.to = to;
    map.symbol_to.fill(-1);
    std::array<std::int8_t, MAX_SYMBOLS> symbol_from{};
    symbol_from.fill(-1);
    std::vector<bool> target_used(history.size(), false);
    add_maps_from(0, map, symbol_from, target_used, history, answers);
  } while (std::next_permutation(to.begin(), to.begin() + positions));
  // The identity comes first, from the first permutation with every guess
  // onto itself; any other map makes the symmetry worth using.
  const int free_symbols = game.symbols() - __builtin_popcount(used_symbols_);
  trivial_ = maps_.size() == 1 && free_symbols <= 1;
}

void HistorySymmetry::add_maps_from(std::size_t row, PositionMap& map, std::array<std::int8_t, MAX_SYMBOLS>& symbol_from,
                                    std::vector<bool>& target_used, const std::vector<int>& history,
                                    const std::vector<int>& answers) {
  if (row == history.size()) {
    maps_.push_back(map);
    return;
  }
  const int positions = game_.positions();
  const PositionSymbols& d = game_.symbols_of(history[row]);
  for (std::size_t target = 0; target < history.size(); ++target) {
    if (target_used[target] || answers[target] != answers[row]) continue;
    const PositionSymbols& image_digits = game_.symbols_of(history[target]);
    const PositionMap saved_map = map;
    const std::array<std::int8_t, MAX_SYMBOLS> saved_from = symbol_from;
    bool consistent = true;
    for (int p = 0; p < positions && consistent; ++p) {
      const int from = d[p];
      const int image = image_digits[map.to[p]];
      if (map.symbol_to[from] == -1 && symbol_from[image] == -1) {
        map.symbol_to[from] = static_cast<std::int8_t>(image);
        symbol_from[image] = static_cast<std::int8_t>(from);
      } else if (map.symbol_to[from] != image || symbol_from[image] != from) {
        consistent = false;
      }
    }
    if (consistent) {
      target_used[target] = true;
      add_maps_from(row + 1, map, symbol_from, target_used, history, answers);
      target_used[target] = false;
    }
    map = saved_map;
    symbol_from = saved_from;
  }
}

std::uint32_t HistorySymmetry::image_key(const PositionMap& map, const PositionSymbols& d) const {
  constexpr std::uint32_t UNSET = 0xF;
  const int positions = game_.positions();
  std::array<std::uint32_t, MAX_POSITIONS> image{};
  for (int p = 0; p < positions; ++p) {
    image[map.to[p]] = map.symbol_to[d[p]] >= 0 ? static_cast<std::uint32_t>(map.symbol_to[d[p]]) : UNSET;
  }
  // Symbols no guess has used can be relabelled freely among themselves:
  // give the smallest of them to the first places that hold one, the same
  // symbol the same new label (with repeats a code may hold it twice).
  std::array<std::int8_t, MAX_SYMBOLS> free_label{};
  free_label.fill(-1);
  std::uint32_t key = 0;
  int next_free = 0;
  for (int q = 0; q < positions; ++q) {
    if (image[q] == UNSET) {
      const int symbol = d[static_cast<std::size_t>(std::find(map.to.begin(), map.to.begin() + positions, q) - map.to.begin())];
      if (free_label[symbol] < 0) {
        while ((used_symbols_ & (1u << next_free)) != 0) ++next_free;
        free_label[symbol] = static_cast<std::int8_t>(next_free++);
      }
      image[q] = static_cast<std::uint32_t>(free_label[symbol]);
    }
    key = key << 4 | image[q];
  }
  return key;
}

// Deep in a search no relabelling but the identity keeps the history, and
// only the free symbols may be relabelled: a code is canonical when the
// free symbols it holds are the smallest free ones, first met first (the
// same symbol the same label, as image_key gives them).
bool HistorySymmetry::free_symbols_in_order(const PositionSymbols& d) const {
  std::uint32_t labelled = 0;
  int next_free = 0;
  for (int p = 0; p < game_.positions(); ++p) {
    const int symbol = d[p];
    const std::uint32_t bit = 1u << symbol;
    if ((used_symbols_ & bit) != 0 || (labelled & bit) != 0) continue;
    while ((used_symbols_ & (1u << next_free)) != 0) ++next_free;
    if (symbol != next_free) return false;
    labelled |= bit;
    ++next_free;
  }
  return true;
}

int HistorySymmetry::canonical(int code) const {
  if (trivial_) return code;
  const PositionSymbols& d = game_.symbols_of(code);
  std::uint32_t best = ~std::uint32_t{0};
  for (const PositionMap& map : maps_) best = std::min(best, image_key(map, d));
  // The key holds the image's symbols, the first highest: the code they
  // spell, in the rest of the program's form.
  Code image = 0;
  int shift = 4 * (game_.positions() - 1);
  for (int q = 0; q < game_.positions(); ++q, shift -= 4) image = image * 10 + static_cast<Code>((best >> shift) & 0xF);
  return game_.index_of_code(image);
}

bool HistorySymmetry::is_canonical(int code) const {
  if (trivial_) return true;
  const PositionSymbols& d = game_.symbols_of(code);
  if (maps_.size() == 1) return free_symbols_in_order(d);
  std::uint32_t own = 0;
  for (int p = 0; p < game_.positions(); ++p) own = own << 4 | d[p];
  // Most codes that are not canonical show it under the first few maps.
  for (const PositionMap& map : maps_) {
    if (image_key(map, d) < own) return false;
  }
  return true;
}

}  // namespace abguess
