#include "search/search_game.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include <algorithm>
#include <stdexcept>

namespace abguess {

namespace {

// Codes in ascending order: the same order as their decimal values.
void enumerate_codes(int positions, int symbols, bool repeats, Digits& partial, int depth, std::uint32_t used,
                     std::vector<Digits>& out) {
  if (depth == positions) {
    out.push_back(partial);
    return;
  }
  for (int s = 0; s < symbols; ++s) {
    if (!repeats && (used & (1u << s)) != 0) continue;
    partial[depth] = static_cast<std::uint8_t>(s);
    enumerate_codes(positions, symbols, repeats, partial, depth + 1, used | (1u << s), out);
  }
}

// Symbols two codes share anywhere, each counted as often as both have it.
int shared_with_repeats(const Digits& x, const Digits& y, int positions, int symbols) {
  std::array<int, MAX_SYMBOLS> in_x{};
  std::array<int, MAX_SYMBOLS> in_y{};
  for (int p = 0; p < positions; ++p) {
    ++in_x[x[p]];
    ++in_y[y[p]];
  }
  int shared = 0;
  for (int s = 0; s < symbols; ++s) shared += std::min(in_x[s], in_y[s]);
  return shared;
}

}  // namespace

SearchGame::SearchGame(int positions, int symbols, bool repeats)
    : positions_(positions), symbols_(symbols), repeats_(repeats) {
  if (positions < 1 || positions > MAX_POSITIONS || symbols < 1 || symbols > MAX_SYMBOLS ||
      (!repeats && symbols < positions)) {
    throw std::invalid_argument(
        "a game needs 1 to 4 positions and 1 to 10 symbols, without repeats at least as many symbols as positions");
  }
  for (int a = 0; a <= positions; ++a) {
    for (int b = 0; a + b <= positions; ++b) {
      if (!(a == positions - 1 && b == 1)) answers_.emplace_back(a, b);
    }
  }
  Digits partial{};
  enumerate_codes(positions, symbols, repeats, partial, 0, 0, codes_);
  int values = 1;
  for (int p = 0; p < positions; ++p) values *= symbols;
  index_by_value_.assign(values, -1);
  for (std::size_t c = 0; c < codes_.size(); ++c) {
    int value = 0;
    for (int p = 0; p < positions; ++p) value = value * symbols + codes_[c][p];
    index_by_value_[value] = static_cast<int>(c);
  }
  for (std::size_t c = 0; c < answers_.size(); ++c) {
    class_by_a_b_[answers_[c].first][answers_[c].second] = static_cast<AnswerClass>(c);
  }
  const std::size_t n = codes_.size();
  symbol_sets_.assign(n, 0);
  for (std::size_t c = 0; c < n; ++c) {
    for (int p = 0; p < positions; ++p) symbol_sets_[c] |= 1u << codes_[c][p];
  }
  blocks_.resize((n + ROWS_PER_BLOCK - 1) / ROWS_PER_BLOCK);
  row_ready_ = std::make_unique<std::atomic<bool>[]>(n);
}

namespace {

// How many symbols each set of symbols holds.  Without the processor's own
// bit count (which the build does not assume), a library call for every
// pair of codes took most of the time of filling a row.
constexpr std::array<std::uint8_t, 1u << MAX_SYMBOLS> SYMBOLS_IN = [] {
  std::array<std::uint8_t, 1u << MAX_SYMBOLS> count{};
  for (std::size_t set = 1; set < count.size(); ++set) count[set] = static_cast<std::uint8_t>(count[set >> 1] + (set & 1));
  return count;
}();

}  // namespace

// The answer of two codes with their digits and symbol sets at hand.
inline AnswerClass SearchGame::answer_between(const Digits& guess, std::uint32_t guess_symbols, const Digits& secret,
                                              std::uint32_t secret_symbols) const {
  int a = 0;
  for (int p = 0; p < positions_; ++p) a += guess[p] == secret[p] ? 1 : 0;
  // Without repeats, symbols shared anywhere are the common bits of the
  // two codes' symbol sets.
  const int shared =
      repeats_ ? shared_with_repeats(guess, secret, positions_, symbols_) : SYMBOLS_IN[guess_symbols & secret_symbols];
  return class_by_a_b_[a][shared - a];
}

AnswerClass SearchGame::computed_answer(int g, int s) const {
  const auto gi = static_cast<std::size_t>(g);
  const auto si = static_cast<std::size_t>(s);
  return answer_between(codes_[gi], symbol_sets_[gi], codes_[si], symbol_sets_[si]);
}

void SearchGame::fill_row(int g) const {
  // Rows are filled under the lock, one thread at a time; once a row is
  // marked ready it never changes, so readers need no lock.
  const std::lock_guard lock(row_guard_);
  auto& ready = row_ready_[static_cast<std::size_t>(g)];
  if (ready.load(std::memory_order_relaxed)) return;
  const std::size_t n = codes_.size();
  auto& block = blocks_[static_cast<std::size_t>(g / ROWS_PER_BLOCK)];
  // Left unset, since every row is written before it is read: a plain
  // new[], as not every standard library has make_unique_for_overwrite.
  if (!block) block = std::unique_ptr<AnswerClass[]>(new AnswerClass[ROWS_PER_BLOCK * n]);
  AnswerClass* row = block.get() + static_cast<std::size_t>(g % ROWS_PER_BLOCK) * n;
  const Digits& guess = codes_[static_cast<std::size_t>(g)];
  const std::uint32_t guess_symbols = symbol_sets_[static_cast<std::size_t>(g)];
  for (std::size_t s = 0; s < n; ++s) row[s] = answer_between(guess, guess_symbols, codes_[s], symbol_sets_[s]);
  rows_filled_.fetch_add(1, std::memory_order_relaxed);
  ready.store(true, std::memory_order_release);
}

void SearchGame::release_rows() const {
  const std::lock_guard lock(row_guard_);
  for (std::size_t g = 0; g < codes_.size(); ++g) row_ready_[g].store(false, std::memory_order_relaxed);
  for (auto& block : blocks_) block.reset();
  rows_filled_.store(0, std::memory_order_relaxed);
}

const SearchGame& four_of_ten() {
  static const SearchGame game(4, 10);
  return game;
}

std::optional<std::string> search_limit_problem(const Rules& rules) {
  if (rules.positions > MAX_POSITIONS || rules.code_count() > MOST_SEARCHED_CODES) {
    return "the exact analysis takes games of at most " + std::to_string(MAX_POSITIONS) + " positions and " +
           std::to_string(MOST_SEARCHED_CODES) + " codes; these rules have " + std::to_string(rules.positions) +
           " positions and " + std::to_string(rules.code_count()) + " codes";
  }
  return std::nullopt;
}

namespace {

using GameKey = std::tuple<int, int, bool>;

struct GamesMade {
  std::mutex guard;
  std::map<GameKey, std::unique_ptr<SearchGame>> games;
};

GamesMade& games_made() {
  static GamesMade made;
  return made;
}

}  // namespace

const SearchGame& search_game_for(const Rules& rules) {
  if (rules.is_classic()) return four_of_ten();
  GamesMade& made = games_made();
  const std::lock_guard lock(made.guard);
  auto& game = made.games[{rules.positions, rules.symbols, rules.repeats}];
  if (!game) game = std::make_unique<SearchGame>(rules.positions, rules.symbols, rules.repeats);
  return *game;
}

void forget_search_games_except(const Rules& rules) {
  // The classic game stays, as every program's tables are built on it; its
  // rows go.
  if (!rules.is_classic()) four_of_ten().release_rows();
  GamesMade& made = games_made();
  const std::lock_guard lock(made.guard);
  std::erase_if(made.games, [key = GameKey{rules.positions, rules.symbols, rules.repeats}](const auto& entry) {
    return entry.first != key;
  });
}

AnswerClass SearchGame::answer_class(int a, int b) const {
  const auto found = std::find(answers_.begin(), answers_.end(), std::make_pair(a, b));
  if (found == answers_.end()) throw std::invalid_argument("no such answer");
  return static_cast<AnswerClass>(found - answers_.begin());
}

std::string SearchGame::text(int code) const {
  std::string digits;
  for (int p = 0; p < positions_; ++p) digits += static_cast<char>('0' + codes_[code][p]);
  return digits;
}

Code SearchGame::code(int index) const {
  Code value = 0;
  for (int p = 0; p < positions_; ++p) value = value * 10 + codes_[index][p];
  return value;
}

int SearchGame::index_of_code(Code code) const {
  if (code < 0) return -1;
  Digits digits{};
  for (int p = positions_ - 1; p >= 0; --p, code /= 10) {
    const int digit = code % 10;
    if (digit >= symbols_) return -1;
    digits[p] = static_cast<std::uint8_t>(digit);
  }
  return code == 0 ? index_of(digits) : -1;
}

int SearchGame::index_of(const Digits& d) const {
  int value = 0;
  for (int p = 0; p < positions_; ++p) {
    if (d[p] >= symbols_) return -1;
    value = value * symbols_ + d[p];
  }
  return index_by_value_[value];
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
    for (int p = 0; p < positions; ++p) used_symbols_ |= 1u << game.digits(h)[p];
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
  const Digits& d = game_.digits(history[row]);
  for (std::size_t target = 0; target < history.size(); ++target) {
    if (target_used[target] || answers[target] != answers[row]) continue;
    const Digits& image_digits = game_.digits(history[target]);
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

std::uint32_t HistorySymmetry::image_key(const PositionMap& map, const Digits& d) const {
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
bool HistorySymmetry::free_symbols_in_order(const Digits& d) const {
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
  const Digits& d = game_.digits(code);
  std::uint32_t best = ~std::uint32_t{0};
  for (const PositionMap& map : maps_) best = std::min(best, image_key(map, d));
  Digits digits{};
  for (int q = game_.positions() - 1; q >= 0; --q) {
    digits[q] = static_cast<std::uint8_t>(best & 0xF);
    best >>= 4;
  }
  return game_.index_of(digits);
}

bool HistorySymmetry::is_canonical(int code) const {
  if (trivial_) return true;
  const Digits& d = game_.digits(code);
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
