#include "search/split_scan.h"

#include <algorithm>
#include <array>

// The AVX2 kernels exist only for x86, the 128-bit ones only for
// WebAssembly built with SIMD (the page), and ABGUESS_PLAIN_SCAN leaves
// them out, so that the plain code can be tested on any machine.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(ABGUESS_PLAIN_SCAN)
#define ABGUESS_AVX2_KERNELS 1
#include <immintrin.h>
#else
#define ABGUESS_AVX2_KERNELS 0
#endif
#if defined(__wasm_simd128__) && !defined(ABGUESS_PLAIN_SCAN)
#define ABGUESS_WASM_KERNELS 1
#include <wasm_simd128.h>
#else
#define ABGUESS_WASM_KERNELS 0
#endif

namespace abguess {

namespace {

// Fields of a packed summary, from the lowest bit.
constexpr int LOWER_SHIFT = 0;
constexpr int SETTLED_SHIFT = 16;
constexpr int UNSETTLED_SHIFT = 32;
constexpr int PARTS_SHIFT = 40;
constexpr int SPREAD_SHIFT = 48;

// Packed counters: 4 bits per answer while the set has at most 15 codes
// (14 answers fit one word), else 8 bits per answer, 8 answers a word, up to
// 255 codes.  Larger sets are counted one guess at a time.
constexpr int SMALL_SET = 15;
constexpr int MEDIUM_SET = 255;

// Guesses of a large set scanned between two calls of the interruption.
constexpr std::size_t GUESSES_BETWEEN_CHECKS = 64;
constexpr int COUNTS = 256;
constexpr int NIBBLE_PAIRS = (MAX_ANSWER_CLASSES + 1) / 2;
// A sum of part bounds not reached yet.
constexpr int UNREACHED = 1 << 29;
static_assert(MAX_ANSWER_CLASSES <= 16, "the medium counters hold 8 answers in each of two words");

std::uint64_t field(std::uint64_t packed, int shift, int bits) {
  return (packed >> shift) & ((std::uint64_t{1} << bits) - 1);
}

// Adds, for every code g, one to the counter of g's answer to each code of
// the set: 4 bits a counter in `counters`, or 8 bits a counter with
// answers 0 to 7 in `low` and 8 up in `high`.  Answers are symmetric, so the
// row of a candidate holds every guess's answer to it.
void add_small_plain(const SearchGame& game, const CodeIndex* set, int n, int from, std::uint64_t* counters) {
  for (int k = 0; k < n; ++k) {
    const AnswerClass* row = game.answers_to(set[k]);
    for (int g = from; g < game.size(); ++g) counters[g] += std::uint64_t{1} << (4 * row[g]);
  }
}

void add_medium_plain(const SearchGame& game, const CodeIndex* set, int n, int from, std::uint64_t* low,
                      std::uint64_t* high) {
  for (int k = 0; k < n; ++k) {
    const AnswerClass* row = game.answers_to(set[k]);
    for (int g = from; g < game.size(); ++g) {
      const std::uint64_t one = std::uint64_t{1} << (8 * (row[g] & 7));
      (row[g] < 8 ? low[g] : high[g]) += one;
    }
  }
}

#if ABGUESS_AVX2_KERNELS || ABGUESS_WASM_KERNELS
// The rows of a set's codes, asked for once before the kernels read them
// block after block.
class RowPointers {
 public:
  RowPointers(const SearchGame& game, const CodeIndex* set, int n) {
    for (int k = 0; k < n; ++k) rows_[static_cast<std::size_t>(k)] = game.answers_to(set[k]);
  }
  const AnswerClass* operator[](int k) const { return rows_[static_cast<std::size_t>(k)]; }

 private:
  std::array<const AnswerClass*, MEDIUM_SET> rows_{};
};
#endif

#if ABGUESS_WASM_KERNELS
// In WebAssembly's 128-bit vectors, sixteen guesses at a time for sets of
// 16 to 255 codes: a byte counter per guess and answer, one comparison and
// one subtraction per answer and candidate for the sixteen at once (its
// variable shifts being per vector, not per lane, the word-wide counters
// of the plain code do not vectorise).  Seven answers are counted in a
// pass: their counters and the answers they count then stay in the
// processor's sixteen vector registers, and two passes count all fourteen.
// Smaller sets stay with the plain code: fourteen comparisons a code cost
// more than one addition when there are few codes to add.
constexpr int WASM_BLOCK = 16;
constexpr int ANSWERS_A_PASS = 7;
static_assert(2 * ANSWERS_A_PASS >= MAX_ANSWER_CLASSES, "two passes count every answer");
using Planes = std::uint8_t[ANSWERS_A_PASS][WASM_BLOCK];

void count_answers_wasm(const RowPointers& rows, int n, int g, int first, Planes& planes) {
  v128_t plane[ANSWERS_A_PASS];
  v128_t answer_of[ANSWERS_A_PASS];
  for (int c = 0; c < ANSWERS_A_PASS; ++c) {
    plane[c] = wasm_i8x16_splat(0);
    answer_of[c] = wasm_i8x16_splat(static_cast<std::int8_t>(first + c));
  }
  for (int k = 0; k < n; ++k) {
    const v128_t answers = wasm_v128_load(rows[k] + g);
    for (int c = 0; c < ANSWERS_A_PASS; ++c) plane[c] = wasm_i8x16_sub(plane[c], wasm_i8x16_eq(answers, answer_of[c]));
  }
  for (int c = 0; c < ANSWERS_A_PASS; ++c) wasm_v128_store(planes[c], plane[c]);
}

// The counts of answers 0 to 7 as each guess's low word and of 8 up as its
// high word, a byte each.
void add_block_wasm(const RowPointers& rows, int n, int g, std::uint64_t* low, std::uint64_t* high) {
  Planes first;
  Planes second;
  count_answers_wasm(rows, n, g, 0, first);
  count_answers_wasm(rows, n, g, ANSWERS_A_PASS, second);
  for (int i = 0; i < WASM_BLOCK; ++i) {
    std::uint64_t low_word = 0;
    std::uint64_t high_word = 0;
    for (int c = 0; c < ANSWERS_A_PASS; ++c) low_word |= std::uint64_t{first[c][i]} << (8 * c);
    // Answer 7, the first of the second pass, is the low word's last.
    low_word |= std::uint64_t{second[0][i]} << (8 * ANSWERS_A_PASS);
    for (int c = 1; c < ANSWERS_A_PASS; ++c) high_word |= std::uint64_t{second[c][i]} << (8 * (c - 1));
    low[g + i] = low_word;
    high[g + i] = high_word;
  }
}

void add_medium_wasm(const SearchGame& game, const CodeIndex* set, int n, std::uint64_t* low, std::uint64_t* high) {
  const int blocks_end = game.size() / WASM_BLOCK * WASM_BLOCK;
  const RowPointers rows(game, set, n);
  for (int g = 0; g < blocks_end; g += WASM_BLOCK) add_block_wasm(rows, n, g, low, high);
  std::fill(low + blocks_end, low + game.size(), 0);
  std::fill(high + blocks_end, high + game.size(), 0);
  add_medium_plain(game, set, n, blocks_end, low, high);
}
#endif

#if ABGUESS_AVX2_KERNELS

// With AVX2, sixteen guesses at a time whose counters stay in registers
// while the whole set is added: four answers widened to 64 bits, shifted
// into place and added per instruction.
constexpr int GUESS_BLOCK = 16;

__attribute__((target("avx2"))) __m256i widened(__m128i bytes, int quarter) {
  switch (quarter) {
    case 0: return _mm256_cvtepu8_epi64(bytes);
    case 1: return _mm256_cvtepu8_epi64(_mm_srli_si128(bytes, 4));
    case 2: return _mm256_cvtepu8_epi64(_mm_srli_si128(bytes, 8));
    default: return _mm256_cvtepu8_epi64(_mm_srli_si128(bytes, 12));
  }
}

__attribute__((target("avx2"))) void add_small_avx2(const SearchGame& game, const CodeIndex* set, int n,
                                                    std::uint64_t* counters) {
  const int blocks_end = game.size() / GUESS_BLOCK * GUESS_BLOCK;
  const __m256i one = _mm256_set1_epi64x(1);
  const RowPointers rows(game, set, n);
  for (int g = 0; g < blocks_end; g += GUESS_BLOCK) {
    __m256i sum[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int k = 0; k < n; ++k) {
      const __m128i answers = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + g));
      for (int q = 0; q < 4; ++q) {
        sum[q] = _mm256_add_epi64(sum[q], _mm256_sllv_epi64(one, _mm256_slli_epi64(widened(answers, q), 2)));
      }
    }
    for (int q = 0; q < 4; ++q) _mm256_storeu_si256(reinterpret_cast<__m256i*>(counters + g + 4 * q), sum[q]);
  }
  std::fill(counters + blocks_end, counters + game.size(), 0);
  add_small_plain(game, set, n, blocks_end, counters);
}

// Eight byte planes (plane c holds the count of answer `first + c` for 32
// guesses) turned into one word per guess, count c in byte c, stored at
// out[0..31].  Unpacking within 128-bit lanes leaves guesses x, x + 1,
// x + 16 and x + 17 in one vector.
__attribute__((target("avx2"))) void store_transposed(const __m256i (&plane)[8], std::uint64_t* out) {
  __m256i pairs[8], quads[8], words[8];
  for (int i = 0; i < 4; ++i) {
    pairs[2 * i] = _mm256_unpacklo_epi8(plane[2 * i], plane[2 * i + 1]);     // guesses 0-7, 16-23
    pairs[2 * i + 1] = _mm256_unpackhi_epi8(plane[2 * i], plane[2 * i + 1]); // guesses 8-15, 24-31
  }
  for (int half = 0; half < 2; ++half) {
    for (int i = 0; i < 2; ++i) {
      const __m256i a = pairs[4 * i + half], b = pairs[4 * i + 2 + half];
      quads[4 * half + 2 * i] = _mm256_unpacklo_epi16(a, b);
      quads[4 * half + 2 * i + 1] = _mm256_unpackhi_epi16(a, b);
    }
  }
  // quads[4h + 2i + k]: counts 4i..4i+3 of guesses 8h + 4k .. 8h + 4k + 3 (and + 16).
  for (int half = 0; half < 2; ++half) {
    for (int k = 0; k < 2; ++k) {
      const __m256i a = quads[4 * half + k], b = quads[4 * half + 2 + k];
      words[4 * half + 2 * k] = _mm256_unpacklo_epi32(a, b);
      words[4 * half + 2 * k + 1] = _mm256_unpackhi_epi32(a, b);
    }
  }
  // words[4h + 2k + j]: guesses 8h + 4k + 2j and the one after (and + 16).
  for (int w = 0; w < 8; ++w) {
    const int first = 2 * w;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + first), _mm256_castsi256_si128(words[w]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 + first), _mm256_extracti128_si256(words[w], 1));
  }
}

// Counts of eight answers, first to first + 7, for 32 guesses at a time: a
// byte counter per guess and answer, one comparison and one subtraction
// per answer and candidate for 32 guesses at once.
__attribute__((target("avx2"))) void count_eight_answers(const RowPointers& rows, int n, int g, int first,
                                                         std::uint64_t* out) {
  __m256i plane[8];
  __m256i answer_of[8];
  for (int c = 0; c < 8; ++c) {
    plane[c] = _mm256_setzero_si256();
    answer_of[c] = _mm256_set1_epi8(static_cast<char>(first + c));
  }
  for (int k = 0; k < n; ++k) {
    const __m256i answers = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + g));
    for (int c = 0; c < 8; ++c) plane[c] = _mm256_sub_epi8(plane[c], _mm256_cmpeq_epi8(answers, answer_of[c]));
  }
  store_transposed(plane, out);
}

// With AVX2, 32 guesses at a time: answers 0 to 7 counted into `low`,
// then 8 up into `high`, a byte each, up to 255 candidates.
__attribute__((target("avx2"))) void add_medium_avx2(const SearchGame& game, const CodeIndex* set, int n,
                                                     std::uint64_t* low, std::uint64_t* high) {
  constexpr int BLOCK = 32;
  const int blocks_end = game.size() / BLOCK * BLOCK;
  const RowPointers rows(game, set, n);
  for (int g = 0; g < blocks_end; g += BLOCK) {
    count_eight_answers(rows, n, g, 0, low + g);
    count_eight_answers(rows, n, g, 8, high + g);
  }
  std::fill(low + blocks_end, low + game.size(), 0);
  std::fill(high + blocks_end, high + game.size(), 0);
  add_medium_plain(game, set, n, blocks_end, low, high);
}

// Chosen at run time: the same program runs on processors without AVX2.
bool has_avx2() {
  static const bool supported = __builtin_cpu_supports("avx2") != 0;
  return supported;
}
#endif

// Nonzero 4-bit or 8-bit fields of a word: one bit per nonzero field,
// summed into the top field by a multiplication (at most 14 fields are in
// use, so the sum fits).
int nonzero_nibbles(std::uint64_t x) {
  const std::uint64_t flags = (x | x >> 1 | x >> 2 | x >> 3) & 0x1111111111111111ull;
  return static_cast<int>((flags * 0x1111111111111111ull) >> 60);
}
int nonzero_bytes(std::uint64_t x) {
  x |= x >> 4;
  x |= x >> 2;
  x |= x >> 1;
  return static_cast<int>(((x & 0x0101010101010101ull) * 0x0101010101010101ull) >> 56);
}

}  // namespace

SizeBounds::SizeBounds(const SearchGame& game, Objective objective)
    : max_parts_(game.possible_answers()), largest_(game.size()) {
  table_.assign(static_cast<std::size_t>(max_parts_ + 1) * (largest_ + 1), 0);
  outside_.assign(static_cast<std::size_t>(max_parts_ + 1) * (OUTSIDE_LARGEST + 1), 0);
  for (int parts = 2; parts <= max_parts_; ++parts) {
    for (int size = 0; size <= largest_; ++size) {
      table_[static_cast<std::size_t>(parts) * (largest_ + 1) + size] =
          objective == Objective::Named ? named(size, parts) : guessed(size, parts);
    }
    fill_outside(parts);
  }
}

int SizeBounds::of(int size, int parts) const {
  return table_[static_cast<std::size_t>(std::clamp(parts, 2, max_parts_)) * (largest_ + 1) + size];
}

int SizeBounds::outside(int size, int parts) const {
  if (size > OUTSIDE_LARGEST) return of(size, parts);
  return outside_[static_cast<std::size_t>(std::clamp(parts, 2, max_parts_)) * (OUTSIDE_LARGEST + 1) + size];
}

// The least sum of part bounds over splits into exactly p parts, for p up
// to the parts a guess outside the set can make, by adding one part at a
// time.
void SizeBounds::fill_outside(int parts) {
  const int most = std::min(parts, max_parts_ - 1);
  const int largest = std::min(OUTSIDE_LARGEST, largest_);
  std::vector<int> exactly(largest + 1, UNREACHED);  // into p parts, p = 1 so far
  for (int m = 1; m <= largest; ++m) exactly[m] = of(m, parts);
  std::vector<int> least = exactly;  // into at most p parts
  for (int p = 2; p <= most; ++p) {
    std::vector<int> next(largest + 1, UNREACHED);
    for (int m = p; m <= largest; ++m) {
      for (int size = 1; size < m; ++size) {
        if (exactly[m - size] != UNREACHED) next[m] = std::min(next[m], exactly[m - size] + of(size, parts));
      }
      least[m] = std::min(least[m], next[m]);
    }
    exactly = std::move(next);
  }
  for (int m = 0; m <= OUTSIDE_LARGEST; ++m) {
    const std::size_t at = static_cast<std::size_t>(parts) * (OUTSIDE_LARGEST + 1) + m;
    // A set of one code, or none: nothing to split, nothing to bound.
    outside_[at] = m <= 1 || m > largest ? 0 : m + least[m];
  }
}

// Named: the secrets are the leaves of a tree whose nodes have at most
// `parts` children, each leaf costing its depth.  Least total depth: fill
// each level, turning as few slots into inner nodes as still leave room
// for every secret one level down.
int SizeBounds::named(int size, int parts) {
  if (size <= 1) return 0;
  std::int64_t total = 0, slots = parts, left = size;
  for (int depth = 1;; ++depth) {
    if (left <= slots) return static_cast<int>(total + depth * left);
    const std::int64_t inner = std::min(slots, (left - slots + parts - 2) / (parts - 1));
    total += depth * (slots - inner);
    left -= slots - inner;
    slots = inner * parts;
  }
}

// Guessed: each guess finds at most one secret (the one it names) and leads
// to at most parts - 1 further guesses when it is a candidate, or to at most
// `parts` answers that are not exact when it is not; either way, to at most
// min(parts, possible answers - 1) children.
int SizeBounds::guessed(int size, int parts) const {
  const std::int64_t children = std::min(parts, max_parts_ - 1);
  std::int64_t total = 0, room = 1, left = size;
  for (int depth = 1; left > 0; ++depth) {
    const std::int64_t found = std::min(room, left);
    total += depth * found;
    left -= found;
    room *= children;
  }
  return static_cast<int>(total);
}

SplitScanner::SplitScanner(const SearchGame& game, Objective objective)
    : game_(game), bounds_(game, objective), exact_(game.exact_class()),
      classes_(game.answer_classes()) {
  const int limits = bounds_.max_parts() + 1;
  by_count_.assign(static_cast<std::size_t>(limits) * MAX_ANSWER_CLASSES * COUNTS, 0);
  by_nibble_pair_.assign(static_cast<std::size_t>(limits) * NIBBLE_PAIRS * COUNTS, 0);
  for (int limit = 0; limit < limits; ++limit) {
    for (int answer = 0; answer < classes_; ++answer) {
      for (int count = 0; count < COUNTS; ++count) {
        by_count_[(static_cast<std::size_t>(limit) * MAX_ANSWER_CLASSES + answer) * COUNTS + count] =
            contribution(limit, answer, count);
      }
    }
    for (int pair = 0; pair < NIBBLE_PAIRS; ++pair) {
      for (int byte = 0; byte < COUNTS; ++byte) {
        const int first = 2 * pair, second = 2 * pair + 1;
        std::uint64_t sum = 0;
        if (first < classes_) sum += contribution(limit, first, byte & 15);
        if (second < classes_) sum += contribution(limit, second, byte >> 4);
        by_nibble_pair_[(static_cast<std::size_t>(limit) * NIBBLE_PAIRS + pair) * COUNTS + byte] = sum;
      }
    }
  }
  low_.resize(game.size());
  high_.resize(game.size());
}

std::uint64_t SplitScanner::contribution(int parts_limit, int answer, int count) const {
  // No part is empty or larger than the game; the tables still have room
  // for such counts when the game is small.
  if (count == 0 || count > game_.size()) return 0;
  const auto a = static_cast<AnswerClass>(answer);
  const std::uint64_t bound = static_cast<std::uint64_t>(part_bound(count, a, parts_limit));
  const bool is_settled = settled(count, a);
  return bound << LOWER_SHIFT | (is_settled ? bound : 0) << SETTLED_SHIFT |
         std::uint64_t{is_settled ? 0u : 1u} << UNSETTLED_SHIFT | std::uint64_t{1} << PARTS_SHIFT |
         static_cast<std::uint64_t>(count * count) << SPREAD_SHIFT;
}

SplitSummary SplitScanner::unpack(std::uint64_t packed, int n) const {
  SplitSummary summary;
  summary.lower = n + static_cast<int>(field(packed, LOWER_SHIFT, 16));
  summary.settled_cost =
      field(packed, UNSETTLED_SHIFT, 8) == 0 ? n + static_cast<int>(field(packed, SETTLED_SHIFT, 16)) : SplitSummary::UNSETTLED;
  summary.parts = static_cast<int>(field(packed, PARTS_SHIFT, 8));
  summary.spread = static_cast<int>(field(packed, SPREAD_SHIFT, 16));
  return summary;
}

std::uint64_t SplitScanner::pack(const SplitSummary& summary, int n) const {
  const bool is_settled = summary.settled_cost != SplitSummary::UNSETTLED;
  return static_cast<std::uint64_t>(summary.lower - n) << LOWER_SHIFT |
         static_cast<std::uint64_t>(is_settled ? summary.settled_cost - n : 0) << SETTLED_SHIFT |
         std::uint64_t{is_settled ? 0u : 1u} << UNSETTLED_SHIFT | static_cast<std::uint64_t>(summary.parts) << PARTS_SHIFT |
         static_cast<std::uint64_t>(std::min(summary.spread, 0xFFFF)) << SPREAD_SHIFT;
}

SplitSummary SplitScanner::summarise(int guess, const CodeIndex* set, int n, int parts_limit) const {
  std::array<int, MAX_ANSWER_CLASSES> counts{};
  const AnswerClass* row = game_.answers_to(guess);
  for (int k = 0; k < n; ++k) ++counts[row[set[k]]];
  SplitSummary summary;
  summary.lower = n;
  summary.settled_cost = n;
  for (int a = 0; a < classes_; ++a) {
    const int count = counts[a];
    if (count == 0) continue;
    const auto answer = static_cast<AnswerClass>(a);
    const int bound = part_bound(count, answer, parts_limit);
    summary.lower += bound;
    if (summary.settled_cost != SplitSummary::UNSETTLED) {
      summary.settled_cost = settled(count, answer) ? summary.settled_cost + bound : SplitSummary::UNSETTLED;
    }
    ++summary.parts;
    summary.spread += count * count;
  }
  return summary;
}

void SplitScanner::scan_small(const CodeIndex* set, int n) {
#if ABGUESS_AVX2_KERNELS
  if (has_avx2()) {
    add_small_avx2(game_, set, n, low_.data());
    return;
  }
#endif

  std::fill(low_.begin(), low_.end(), 0);
  add_small_plain(game_, set, n, 0, low_.data());
}

void SplitScanner::scan_medium(const CodeIndex* set, int n) {
#if ABGUESS_AVX2_KERNELS
  if (has_avx2()) {
    add_medium_avx2(game_, set, n, low_.data(), high_.data());
    return;
  }
#endif
#if ABGUESS_WASM_KERNELS
  add_medium_wasm(game_, set, n, low_.data(), high_.data());
  return;
#endif
  std::fill(low_.begin(), low_.end(), 0);
  std::fill(high_.begin(), high_.end(), 0);
  add_medium_plain(game_, set, n, 0, low_.data(), high_.data());
}

int SplitScanner::scan(const CodeIndex* set, int n, int parts_limit, const std::vector<int>& guesses,
                       std::vector<std::uint64_t>& packed) {
  packed.resize(guesses.size());
  int most_parts = 0;
  if (n > MEDIUM_SET) {
    // Few sets are this large, all near the top of the search, and each
    // guess here may read a row of the table never read before: a scan
    // can take long enough for a deadline to pass during it.
    const auto check_now_and_then = [this](std::size_t i) {
      if (i % GUESSES_BETWEEN_CHECKS == 0 && interruption_) interruption_();
    };
    for (std::size_t i = 0; i < guesses.size(); ++i) {
      check_now_and_then(i);
      most_parts = std::max(most_parts, summarise(guesses[i], set, n, parts_limit).parts);
    }
    const int limit = std::min(parts_limit, most_parts);
    for (std::size_t i = 0; i < guesses.size(); ++i) {
      check_now_and_then(i);
      packed[i] = pack(summarise(guesses[i], set, n, limit), n);
    }
    return most_parts;
  }
  if (n <= SMALL_SET) {
    scan_small(set, n);
    for (const int g : guesses) most_parts = std::max(most_parts, nonzero_nibbles(low_[g]));
    const int limit = std::clamp(std::min(parts_limit, most_parts), 0, bounds_.max_parts());
    const std::uint64_t* table = &by_nibble_pair_[static_cast<std::size_t>(limit) * NIBBLE_PAIRS * COUNTS];
    for (std::size_t i = 0; i < guesses.size(); ++i) {
      const std::uint64_t counts = low_[guesses[i]];
      std::uint64_t sum = 0;
      for (int pair = 0; pair < NIBBLE_PAIRS; ++pair) sum += table[pair * COUNTS + ((counts >> (8 * pair)) & 0xFF)];
      packed[i] = sum;
    }
    return most_parts;
  }
  scan_medium(set, n);
  for (const int g : guesses) most_parts = std::max(most_parts, nonzero_bytes(low_[g]) + nonzero_bytes(high_[g]));
  const int limit = std::clamp(std::min(parts_limit, most_parts), 0, bounds_.max_parts());
  const std::uint64_t* table = &by_count_[static_cast<std::size_t>(limit) * MAX_ANSWER_CLASSES * COUNTS];
  // Every answer's lookup, in use or not: an answer no code gives has a
  // count of 0, which contributes nothing.  A fixed count of independent
  // lookups, which the compiler unrolls, instead of a loop to classes_.
  for (std::size_t i = 0; i < guesses.size(); ++i) {
    const std::uint64_t low = low_[guesses[i]];
    const std::uint64_t high = high_[guesses[i]];
    std::uint64_t sum = 0;
    for (int a = 0; a < 8; ++a) sum += table[a * COUNTS + ((low >> (8 * a)) & 0xFF)];
    for (int a = 8; a < MAX_ANSWER_CLASSES; ++a) sum += table[a * COUNTS + ((high >> (8 * (a - 8))) & 0xFF)];
    packed[i] = sum;
  }
  return most_parts;
}

}  // namespace abguess
